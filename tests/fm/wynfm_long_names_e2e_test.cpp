// The Long names mode in a real terminal, as a user meets it: switched on with
// F12, a directory made under a long name, a file copied into it and renamed
// there, found with Alt-F7, and after a restart the mode and every name kept;
// names typed in letters the code page lacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct LongNamesEndToEnd : ::testing::Test {
    void SetUp() override {
        if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        binary = wyn::TestBinaryDir() + "/wynfm";
        ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
        dir.MakeDir("work");
        dir.WriteFile("work/My Quarterly Report.txt", "figures");
    }
    void Start() {
        const std::string command = "cd " + test::ShellQuoteForTest(dir / "work") + " && WYN='C:\\' WYNDRIVES=" +
                                    test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
        ASSERT_TRUE(tmux.Start(command));
        // The path line: the DOS path, or the host's in the Long names mode.
        ASSERT_TRUE(tmux.WaitUntil(
            [](const std::string& s) {
                return s.find("C:\\WORK\\*.*") != std::string::npos || s.find("C:\\work\\*.*") != std::string::npos;
            },
            &screen))
            << screen;
    }
    void Quit() {
        tmux.SendKeys("C-q");
        ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
        tmux.SendKeys("y");
        EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
    }
    // Waits for a text on the screen and a file on the disk together.
    bool WaitForBoth(const std::string& text, const std::string& file) {
        return tmux.WaitUntil(
            [&](const std::string& s) { return s.find(text) != std::string::npos && dir.Exists(file); }, &screen);
    }
    std::string binary;
    test::TempDir dir;
    test::TmuxSession tmux;
    std::string screen;
};

TEST_F(LongNamesEndToEnd, MakeCopyRenameFindAndKeepEveryNameAcrossARestart) {
    Start();
    EXPECT_NE(screen.find("myquar~1.txt"), std::string::npos) << "off, the alias: " << screen;
    tmux.SendKeys("F12");
    ASSERT_TRUE(tmux.WaitFor("My Quarterly \u00bb", &screen)) << screen;

    tmux.SendKeys("F7");
    ASSERT_TRUE(tmux.WaitFor("Create Directory", &screen)) << screen;
    tmux.SendText("Project Files 2026");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(WaitForBoth("Project Files 2\u00bb", "work/Project Files 2026")) << screen;

    tmux.SendKeys("Home Down Down F5");  // "..", the directory, the report
    ASSERT_TRUE(tmux.WaitFor("Copy \"My Quarterly Report.txt\" to:", &screen)) << screen;
    tmux.SendKeys("C-y");
    tmux.SendText("C:\\WORK\\Project Files 2026\\");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(WaitForBoth("My Quarterly \u00bb", "work/Project Files 2026/My Quarterly Report.txt")) << screen;
    ASSERT_TRUE(tmux.WaitGone("Copy \"", &screen)) << screen;

    tmux.SendKeys("Home Down Enter");  // into the directory
    // The path line and the prompt name it by its host path.
    ASSERT_TRUE(tmux.WaitUntil(
        [](const std::string& s) {
            return s.find("\\Project Files 2026\\*.*") != std::string::npos &&
                   s.find("C:\\work\\Project Files 2026>") != std::string::npos;
        },
        &screen))
        << screen;
    tmux.SendKeys("Home Down F6");  // "..", the copy
    ASSERT_TRUE(tmux.WaitFor("Rename file \"My Quarterly Report.txt\" to:", &screen)) << screen;
    tmux.SendKeys("C-y");
    tmux.SendText("Q1 Report 2026.txt");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(WaitForBoth("Q1 Report 202\u00bb", "work/Project Files 2026/Q1 Report 2026.txt")) << screen;
    EXPECT_FALSE(dir.Exists("work/Project Files 2026/My Quarterly Report.txt"));

    tmux.SendKeys("M-F7");
    ASSERT_TRUE(tmux.WaitFor("Find File(s)", &screen)) << screen;
    tmux.SendKeys("C-y");
    tmux.SendText("q1*.*");
    tmux.SendKeys("Enter");
    // The results name it by its host path.
    ASSERT_TRUE(tmux.WaitFor("\\Project Files 2026\\Q1 Report 2026.txt", &screen)) << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitUntil(
        [](const std::string& s) {
            return s.find("Find Files - Pattern") == std::string::npos && s.find("Find File(s)") == std::string::npos;
        },
        &screen))
        << screen;
    Quit();

    Start();
    ASSERT_TRUE(tmux.WaitFor("Project Files 2\u00bb", &screen)) << "the mode is kept: " << screen;
    EXPECT_NE(screen.find("My Quarterly \u00bb"), std::string::npos) << screen;
    EXPECT_EQ(dir.ReadFile("work/Project Files 2026/Q1 Report 2026.txt"), "figures");
    EXPECT_EQ(dir.ReadFile("work/My Quarterly Report.txt"), "figures");
    Quit();
}

// Letters the code page lacks, typed at the terminal: a directory made under a
// Japanese name, a copy into it under a Danish one, and Find finding it by them.
TEST_F(LongNamesEndToEnd, TypedLettersTheCodePageLacksNameTheHostFiles) {
    const std::string japanese = "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2", danish = "\u00c6r\u00f8 notes.txt";
    Start();
    tmux.SendKeys("F12");
    ASSERT_TRUE(tmux.WaitFor("My Quarterly \u00bb", &screen)) << screen;

    tmux.SendKeys("F7");
    ASSERT_TRUE(tmux.WaitFor("Create Directory", &screen)) << screen;
    tmux.SendText(japanese);
    tmux.SendKeys("Enter");
    ASSERT_TRUE(WaitForBoth(japanese, "work/" + japanese)) << screen;
    ASSERT_TRUE(tmux.WaitGone("Create Directory", &screen)) << screen;

    tmux.SendKeys("Home Down Down F5");  // "..", the directory, the report
    ASSERT_TRUE(tmux.WaitFor("Copy \"My Quarterly Report.txt\" to:", &screen)) << screen;
    tmux.SendKeys("C-y");
    tmux.SendText("C:\\WORK\\" + japanese + "\\" + danish);
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string&) { return dir.Exists("work/" + japanese + "/" + danish); },
                               &screen))
        << screen;
    ASSERT_TRUE(tmux.WaitGone("Copy \"", &screen)) << screen;

    tmux.SendKeys("M-F7");
    ASSERT_TRUE(tmux.WaitFor("Find File(s)", &screen)) << screen;
    tmux.SendKeys("C-y");
    tmux.SendText("\u00c6r\u00f8*");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("\\" + japanese + "\\" + danish, &screen)) << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Find Files - Pattern", &screen)) << screen;
    ASSERT_TRUE(tmux.WaitGone("Find File(s)", &screen)) << screen;
    Quit();
    EXPECT_EQ(dir.ReadFile("work/" + japanese + "/" + danish), "figures");
    EXPECT_EQ(dir.ReadFile("work/My Quarterly Report.txt"), "figures");
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
