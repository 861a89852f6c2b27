// Links in a real terminal, as a user meets them: Move Tree (Ctrl-F5) on a link to
// a directory moves the link alone, and Delete (F8) on one deletes the link alone;
// the directory they lead to keeps everything in it. Encrypt on a link to a file
// scrambles the file it names, in that file's own folder, and the link stays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/command_table.h"
#include "fm_fixture.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"
#include "support/wynfm_encrypt_keys.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

bool IsLink(const std::string& host) {
    struct stat st {};
    return lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Gone(const std::string& host) {
    struct stat st {};
    return lstat(host.c_str(), &st) != 0;
}

// Waits (a busy machine may take a while) until the host path is as wanted.
bool WaitOnDisk(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        usleep(100 * 1000);
    }
    return done();
}

TEST(WynFmLinksEndToEnd, MoveTreeAndDeleteOnALinkToADirectoryActOnTheLinkAlone) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    for (const char* d : {"left", "right", "real", "real/sub"}) dir.MakeDir(d);
    dir.WriteFile("real/inside.txt", "inside");
    dir.WriteFile("real/sub/deeper.txt", "deeper");
    ASSERT_EQ(symlink("../real", (dir / "left/linkmove").c_str()), 0);
    ASSERT_EQ(symlink("../real", (dir / "left/linkzap").c_str()), 0);
    const auto realIntact = [&dir] {
        EXPECT_EQ(dir.ReadFile("real/inside.txt"), "inside");
        EXPECT_EQ(dir.ReadFile("real/sub/deeper.txt"), "deeper");
    };

    test::TmuxSession tmux;
    const std::string command = "cd " + test::ShellQuoteForTest(dir / "left") + " && WYN='C:\\' WYNDRIVES=" +
                                test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
    ASSERT_TRUE(tmux.Start(command));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("LINKZAP", &screen)) << screen;

    // "..", LINKMOVE, LINKZAP: the links show as the directories they lead to.
    tmux.SendKeys("Home Down C-F5");
    ASSERT_TRUE(tmux.WaitFor("Move the tree \"LINKMOVE\" to:", &screen)) << screen;
    tmux.SendKeys("C-y");  // empties the field
    tmux.SendText("C:\\RIGHT");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(WaitOnDisk([&] { return IsLink(dir / "right/linkmove"); })) << tmux.Screen();
    EXPECT_TRUE(Gone(dir / "left/linkmove"));
    EXPECT_EQ(dir.ReadFile("right/linkmove/inside.txt"), "inside") << "the moved link still leads there";
    realIntact();
    ASSERT_TRUE(tmux.WaitGone("LINKMOVE", &screen)) << screen;
    EXPECT_EQ(screen.find("Unable"), std::string::npos) << screen;

    tmux.SendKeys("Home Down");  // LINKZAP
    tmux.SendKeys("F8");
    ASSERT_TRUE(tmux.WaitFor("Deletion Verification", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("About to delete \"LINKZAP\" from path", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(WaitOnDisk([&] { return Gone(dir / "left/linkzap"); })) << tmux.Screen();
    realIntact();
    ASSERT_TRUE(tmux.WaitGone("LINKZAP", &screen)) << screen;
    EXPECT_EQ(screen.find("Unable"), std::string::npos) << screen;

    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen, 30000)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

TEST(WynFmLinksEndToEnd, EncryptOnALinkToAFileScramblesTheFileAndKeepsTheLink) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    for (const char* d : {"left", "real"}) dir.MakeDir(d);
    const std::string plain = "the plain text, which must not stay anywhere";
    dir.WriteFile("real/secret.txt", plain);
    ASSERT_EQ(symlink("../real/secret.txt", (dir / "left/link.txt").c_str()), 0);
    // Encrypt has no key of its own: the user gives it one (here Alt-F2).
    Dos dos(std::vector<Dos::Drive>{{'C', dir.path()}}, dir.path());
    ASSERT_EQ(WriteStartConfig(dos,
                               [](ConfigRecord& r) {
                                   *r.FunctionKey(2, kKeyWithAlt) =
                                       FunctionKeyEntry{"Encrypt", static_cast<uint8_t>(CommandCode::Encrypt), ""};
                               }),
              kDosOk);

    test::TmuxSession tmux;
    const std::string command = "cd " + test::ShellQuoteForTest(dir / "left") + " && WYN='C:\\' WYNDRIVES=" +
                                test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
    ASSERT_TRUE(tmux.Start(command));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("link.txt", &screen)) << screen;
    tmux.SendKeys("Home Down");
    ASSERT_TRUE(test::EncryptUnderTheCursor(tmux, "Secret1", &screen)) << screen;
    const auto scrambled = [&] {
        const std::string now = dir.ReadFile("real/secret.txt");
        return !now.empty() && now.find("plain text") == std::string::npos;
    };
    ASSERT_TRUE(WaitOnDisk(scrambled)) << tmux.Screen();
    EXPECT_TRUE(IsLink(dir / "left/link.txt")) << "the link stays a link";
    char target[256] = {};
    ASSERT_GT(readlink((dir / "left/link.txt").c_str(), target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "../real/secret.txt");
    // The original was set aside under a private name and is wiped and erased once
    // the new version holds the name: when the job is over no other name is left.
    ASSERT_TRUE(tmux.WaitGone("File Encryption", &screen)) << screen;
    const auto names = [&] {
        std::vector<std::string> all;
        for (const char* folder : {"left", "real"})
            for (const auto& e : std::filesystem::directory_iterator(dir / folder))
                all.push_back(std::string(folder) + "/" + e.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    };
    const std::vector<std::string> expected{"left/link.txt", "real/secret.txt"};
    EXPECT_TRUE(WaitOnDisk([&] { return names() == expected; })) << testing::PrintToString(names());
    EXPECT_EQ(screen.find("Unable"), std::string::npos) << screen;

    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen, 30000)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

}  // namespace
}  // namespace wyn
