// Copy and rename in a real terminal: F5 copies a selected file into the
// other panel's directory and both panels list it, F6 renames a file, and Esc
// during a large copy, answered Yes, leaves no partial target.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct CopyEndToEnd : ::testing::Test {
    void SetUp() override {
        if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        binary = wyn::TestBinaryDir() + "/wynfm";
        ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
        dir.MakeDir("left");
        dir.MakeDir("right");
    }
    // Starts in LEFT with the right panel turned into a listing of RIGHT, left active.
    void Start() {
        const std::string command = "cd " + test::ShellQuoteForTest(dir / "left") + " && WYN='C:\\' WYNDRIVES=" +
                                    test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
        ASSERT_TRUE(tmux.Start(command));
        ASSERT_TRUE(tmux.WaitFor("C:\\LEFT\\*.*", &screen)) << screen;
        tmux.SendKeys("C-l");  // the right panel lists the current directory
        ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return s.find("Info") == std::string::npos; }, &screen))
            << screen;
        tmux.SendKeys("Tab Home Enter");  // "..": up to the root
        ASSERT_TRUE(tmux.WaitFor("RIGHT", &screen)) << screen;
        tmux.SendKeys("Home Down Enter");  // LEFT, RIGHT: into RIGHT
        ASSERT_TRUE(tmux.WaitFor("C:\\RIGHT\\*.*", &screen)) << screen;
        tmux.SendKeys("Tab");
    }
    void Quit() {
        tmux.SendKeys("C-q");
        ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
        tmux.SendKeys("y");
        EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
    }
    std::string binary;
    test::TempDir dir;
    test::TmuxSession tmux;
    std::string screen;
};

TEST_F(CopyEndToEnd, F5CopiesASelectedFileAndF6RenamesOne) {
    dir.WriteFile("left/notes.txt", "copy me");
    dir.WriteFile("left/old.txt", "rename me");
    Start();
    tmux.SendKeys("Home Down Insert");  // select notes.txt
    tmux.SendKeys("F5");
    ASSERT_TRUE(tmux.WaitFor("Copy 1 files to:", &screen)) << screen;
    EXPECT_NE(screen.find("C:\\RIGHT"), std::string::npos) << screen;
    tmux.SendKeys("Enter");
    // Both panels list the file with its size (the progress window shows the name too, never
    // the size column), and the copy is whole on the disk.
    ASSERT_TRUE(tmux.WaitUntil(
        [this](const std::string& s) {
            const bool stillMarked = s.find("\xc2\xbb" "notes.txt") != std::string::npos;  // "»notes.txt"
            return test::CountOnScreen(s, "notes.txt                7") == 2 && !stillMarked &&
                   dir.ReadFile("right/notes.txt") == "copy me";
        },
        &screen))
        << screen;

    tmux.SendKeys("Down F6");  // old.txt
    ASSERT_TRUE(tmux.WaitFor("Rename file \"old.txt\" to:", &screen)) << screen;
    tmux.SendKeys("C-y");  // empties the field
    tmux.SendText("new.txt");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitUntil(
        [](const std::string& s) {
            return s.find("Rename file") == std::string::npos && s.find("new.txt") != std::string::npos;
        },
        &screen))
        << screen;
    EXPECT_EQ(dir.ReadFile("left/new.txt"), "rename me");
    EXPECT_FALSE(dir.Exists("left/old.txt"));
    Quit();
}

TEST_F(CopyEndToEnd, EscDuringALargeCopyAnsweredYesLeavesNoPartialTarget) {
    {
        // Sparse: big to copy, nothing on the disk.
        const int fd = open((dir / "left/huge.dat").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{8} << 30), 0);
        close(fd);
    }
    Start();
    tmux.SendKeys("Home Down F5");
    ASSERT_TRUE(tmux.WaitFor("Copy \"huge.dat\" to:", &screen)) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("Percent Complete", &screen, 5000)) << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitFor("Do you wish to abort?", &screen)) << screen;
    tmux.SendKeys("y");
    // The question may cover the progress window: both must be gone.
    ASSERT_TRUE(tmux.WaitUntil(
        [](const std::string& s) {
            return s.find("Do you wish to abort?") == std::string::npos &&
                   s.find("Percent Complete") == std::string::npos;
        },
        &screen))
        << screen;
    EXPECT_FALSE(dir.Exists("right/huge.dat"));
    Quit();
}

// In an archive panel Ins marks a folder and F5 extracts it with everything below it.
TEST_F(CopyEndToEnd, F5ExtractsAFolderOutOfAnArchive) {
    dir.MakeDir("src/docs/a/b");
    dir.WriteFile("src/docs/a/b/c.txt", "deep in the archive");
    dir.MakeDir("src/zother");
    dir.WriteFile("src/zother/x.txt", "left in");
    ASSERT_EQ(std::system(("cd " + test::ShellQuoteForTest(dir / "src") + " && tar czf ../left/t.tgz docs zother").c_str()), 0);
    Start();
    tmux.SendKeys("Home Down Enter");  // into T.TGZ
    ASSERT_TRUE(tmux.WaitFor("DOCS", &screen)) << screen;
    tmux.SendKeys("Home Insert F5");  // the folders come first, DOCS before ZOTHER
    ASSERT_TRUE(tmux.WaitFor("Decompress 1 files to:", &screen)) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitUntil(
        [this](const std::string& s) {
            return test::CountOnScreen(s, "DOCS") == 2 && s.find("Decompress") == std::string::npos &&
                   dir.ReadFile("right/docs/a/b/c.txt") == "deep in the archive";
        },
        &screen))
        << screen;
    EXPECT_FALSE(dir.Exists("right/zother"));
    Quit();
}

}  // namespace

}  // namespace wyn
