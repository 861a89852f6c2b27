// A remote drive in a real terminal, against a private sshd on 127.0.0.1: F2
// lists it with its host, picking it asks about the unknown host key (No
// refuses, Yes connects), files are copied both ways, moved, edited and
// deleted there, and quitting unmounts it; WynFM killed during a remote copy
// leaves no half file under a real name, and the next start clears its mount;
// a file there is edited and saved, encrypted and decrypted in its place.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "common/command_table.h"
#include "fm_fixture.h"
#include "platform/proc/sshfs_mounts.h"
#include "support/ssh_server.h"
#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"
#include "support/wynfm_encrypt_keys.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct RemoteEndToEnd : ::testing::Test {
    void SetUp() override {
        if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        const std::string why = test::SshServer::Unusable();
        if (!why.empty()) GTEST_SKIP() << why;
        binary = wyn::TestBinaryDir() + "/wynfm";
        ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
        dir.MakeDir("left");
        dir.MakeDir("far");
        dir.MakeDir("run");
        chmod((dir / "run").c_str(), 0700);
        ASSERT_TRUE(server.Start());
    }
    // WynFM in LEFT, with R: on FAR over ssh.
    void Start() {
        const char* path = std::getenv("PATH");
        const std::string command =
            "cd " + test::ShellQuoteForTest(dir / "left") + " && WYN='C:\\' XDG_RUNTIME_DIR=" +
            test::ShellQuoteForTest(dir / "run") + " PATH=" +
            test::ShellQuoteForTest(server.BinDir() + ":" + (path ? path : "/usr/bin:/bin")) + " WYNDRIVES=" +
            test::ShellQuoteForTest("C=" + dir.path() + ";R=" + server.Address(dir / "far") + ";Z=/") + " exec " +
            binary;
        ASSERT_TRUE(tmux.Start(command));
        ASSERT_TRUE(tmux.WaitFor("C:\\LEFT\\*.*", &screen)) << screen;
    }
    // The right panel lists R:, the left one stays active.
    void OpenRemoteOnTheRight(bool hostKeyKnown) {
        tmux.SendKeys("C-l");
        ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return s.find("Info") == std::string::npos; }, &screen))
            << screen;
        tmux.SendKeys("Tab F2");
        ASSERT_TRUE(tmux.WaitFor("Select Drive", &screen)) << screen;
        EXPECT_NE(screen.find("R: " + test::SshServer::UserName() + "@127.0.0.1"), std::string::npos) << screen;
        tmux.SendKeys("r");
        if (!hostKeyKnown) {
            ASSERT_TRUE(tmux.WaitFor("Do you trust this key and connect?", &screen)) << screen;
            EXPECT_NE(screen.find("SHA256:"), std::string::npos) << screen;
            tmux.SendKeys("Enter");  // No
            ASSERT_TRUE(tmux.WaitFor("Host key verification failed", &screen)) << screen;
            tmux.SendKeys("Enter");
            ASSERT_TRUE(tmux.WaitGone("Host key verification failed", &screen)) << screen;
            EXPECT_TRUE(Mounts().empty());
            tmux.SendKeys("F2");
            ASSERT_TRUE(tmux.WaitFor("Select Drive", &screen)) << screen;
            tmux.SendKeys("r");
            ASSERT_TRUE(tmux.WaitFor("Do you trust this key and connect?", &screen)) << screen;
            tmux.SendKeys("y");
        }
        ASSERT_TRUE(tmux.WaitFor("R:\\*.*", &screen, 20000)) << screen;
        tmux.SendKeys("Tab");
    }
    void Quit() {
        tmux.SendKeys("C-q");
        ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
        tmux.SendKeys("y");
        EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
    }
    // The mounts under this test's runtime folder.
    std::vector<std::string> Mounts() const {
        std::ifstream in("/proc/self/mountinfo");
        std::vector<std::string> out;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string f, point;
            for (int i = 0; i < 5 && fields >> f; ++i) point = f;
            if (point.rfind(dir / "run", 0) == 0) out.push_back(point);
        }
        return out;
    }
    // The copy dialog and the progress window are gone and both panels list the name.
    static std::function<bool(const std::string&)> CopiedAndShown(const std::string& name) {
        return [name](const std::string& s) {
            return s.find(" to:") == std::string::npos && s.find("Percent Complete") == std::string::npos &&
                   test::CountOnScreen(s, name) == 2;
        };
    }
    std::string binary;
    test::TempDir dir;
    test::SshServer server;
    test::TmuxSession tmux;
    std::string screen;
};

TEST_F(RemoteEndToEnd, FilesGoBothWaysAndQuittingUnmounts) {
    dir.WriteFile("left/notes.txt", "copy me");
    dir.WriteFile("left/moved.txt", "move me");
    dir.WriteFile("far/back.txt", "bring me back");
    Start();
    OpenRemoteOnTheRight(false);
    ASSERT_EQ(Mounts().size(), 1u);

    // To the remote drive: a copy, then a move.
    tmux.SendKeys("Home");
    ASSERT_TRUE(tmux.WaitFor("notes.txt", &screen)) << screen;
    tmux.SendKeys("Home Down Down F5");  // .., moved.txt, notes.txt (by name)
    ASSERT_TRUE(tmux.WaitFor("Copy \"notes.txt\" to:", &screen)) << screen;
    EXPECT_NE(screen.find("R:\\"), std::string::npos) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitUntil(CopiedAndShown("notes.txt"), &screen)) << screen;
    // The progress window may name the file too: its bytes on the server tell the end.
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return dir.ReadFile("far/notes.txt") == "copy me"; }, &screen))
        << screen;

    tmux.SendKeys("Home Down F6");
    ASSERT_TRUE(tmux.WaitFor("moved.txt\" to:", &screen)) << screen;
    tmux.SendKeys("C-y");
    tmux.SendText("R:\\");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return s.find("moved.txt") != std::string::npos &&
                                                                 s.find("to:") == std::string::npos; },
                               &screen))
        << screen;
    // A move across file systems erases its source only after the copy has its
    // name there: both ends are waited for, whatever the screen shows meanwhile.
    ASSERT_TRUE(tmux.WaitUntil(
        [&](const std::string&) { return dir.Exists("far/moved.txt") && !dir.Exists("left/moved.txt"); }, &screen))
        << screen;
    EXPECT_EQ(dir.ReadFile("far/moved.txt"), "move me");

    // From the remote drive: back.txt (first by name there) comes to LEFT, then goes there.
    tmux.SendKeys("Tab Home F5");
    ASSERT_TRUE(tmux.WaitFor("Copy \"back.txt\" to:", &screen)) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitUntil(CopiedAndShown("back.txt"), &screen)) << screen;
    ASSERT_TRUE(
        tmux.WaitUntil([&](const std::string&) { return dir.ReadFile("left/back.txt") == "bring me back"; }, &screen))
        << screen;
    ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return test::CountOnScreen(s, "back.txt") == 2; }, &screen))
        << screen;
    tmux.SendKeys("Home F8");
    ASSERT_TRUE(tmux.WaitFor("Deletion Verification", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("About to delete \"back.txt\"", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return !dir.Exists("far/back.txt"); }, &screen, 10000))
        << screen;
    // The deletion is over only when its panel lists the file no more: a key sent
    // before that may be read by the deletion's own look for Esc.
    ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return test::CountOnScreen(s, "back.txt") == 1; }, &screen))
        << screen;
    Quit();
    EXPECT_TRUE(Mounts().empty());
}

TEST_F(RemoteEndToEnd, AFileThereIsEditedEncryptedAndDecryptedInItsPlace) {
    dir.WriteFile("far/memo.txt", "plain words");
    server.TrustHostKey();
    // Encrypt and Decrypt have no keys of their own: Alt-F2 and Alt-F3 here.
    Dos dos(std::vector<Dos::Drive>{{'C', dir.path()}}, dir.path());
    ASSERT_EQ(WriteStartConfig(dos,
                               [](ConfigRecord& r) {
                                   *r.FunctionKey(2, kKeyWithAlt) =
                                       FunctionKeyEntry{"Encrypt", static_cast<uint8_t>(CommandCode::Encrypt), ""};
                                   *r.FunctionKey(3, kKeyWithAlt) =
                                       FunctionKeyEntry{"Decrypt", static_cast<uint8_t>(CommandCode::Decrypt), ""};
                               }),
              kDosOk);
    const auto names = [&] {
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(dir / "far")) all.push_back(e.path().filename());
        std::sort(all.begin(), all.end());
        return all;
    };
    const auto onDisk = [&](const std::function<bool()>& done) {
        return tmux.WaitUntil([&](const std::string&) { return done(); }, &screen);
    };
    Start();
    OpenRemoteOnTheRight(true);
    tmux.SendKeys("Tab Home F4");
    ASSERT_TRUE(tmux.WaitFor("Wyn Text Editor", &screen)) << screen;
    tmux.SendText("EDITED ");
    tmux.SendKeys("F2");
    ASSERT_TRUE(onDisk([&] { return dir.ReadFile("far/memo.txt") == "EDITED plain words"; })) << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Wyn Text Editor", &screen)) << screen;

    ASSERT_TRUE(test::EncryptUnderTheCursor(tmux, "Secret1", &screen)) << screen;
    ASSERT_TRUE(onDisk([&] {
        const std::string now = dir.ReadFile("far/memo.txt");
        return !now.empty() && now.find("plain") == std::string::npos;
    })) << screen;
    ASSERT_TRUE(tmux.WaitGone("File Encryption", &screen)) << screen;
    EXPECT_EQ(screen.find("Unable"), std::string::npos) << screen;
    // The original was wiped and erased: no second name, no copy set aside.
    EXPECT_TRUE(onDisk([&] { return names() == std::vector<std::string>{"memo.txt"}; }))
        << testing::PrintToString(names());

    tmux.SendKeys("M-F3");
    ASSERT_TRUE(tmux.WaitFor("File Decryption", &screen)) << screen;
    tmux.SendText("Secret1");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(onDisk([&] { return dir.ReadFile("far/memo.txt") == "EDITED plain words"; })) << screen;
    ASSERT_TRUE(tmux.WaitGone("File Decryption", &screen)) << screen;
    EXPECT_TRUE(onDisk([&] { return names() == std::vector<std::string>{"memo.txt"}; }))
        << testing::PrintToString(names());
    Quit();
    EXPECT_TRUE(Mounts().empty());
}

TEST_F(RemoteEndToEnd, AKilledRunLeavesNoHalfFileAndTheNextStartClearsItsMount) {
    server.TrustHostKey();
    {
        // Sparse: large to copy, nothing on the disk here.
        std::ofstream big(dir / "left/huge.dat");
    }
    ASSERT_EQ(truncate((dir / "left/huge.dat").c_str(), off_t{1} << 30), 0);
    Start();
    OpenRemoteOnTheRight(true);
    tmux.SendKeys("Home Down F5");
    ASSERT_TRUE(tmux.WaitFor("Copy \"huge.dat\" to:", &screen)) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("Percent Complete", &screen, 10000)) << screen;
    const std::string pid = tmux.Tmux("display-message -p '#{pane_pid}'");
    ASSERT_EQ(kill(std::stoi(pid), SIGKILL), 0);
    ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
    EXPECT_FALSE(dir.Exists("far/huge.dat"));
    EXPECT_EQ(Mounts().size(), 1u);  // nobody unmounted it

    Start();
    EXPECT_TRUE(Mounts().empty());
    Quit();
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
