// WynFM in a real terminal: tmux runs it in a temporary folder mapped as C:,
// sends function keys with modifiers, Tab, Ins, an Alt-letter and a typed
// command the way a terminal sends them, and the screen and the folder must
// show what they did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace WYN_FILE_LOCAL {

std::string FirstLine(const std::string& screen) { return screen.substr(0, screen.find('\n')); }

TEST(WynFmKeysEndToEnd, KeysInARealTerminal) {
    if (!wyn::test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    wyn::test::TempDir dir;
    dir.WriteFile("readme.txt", "hello\n");
    dir.MakeDir("DOC");
    dir.WriteFile("start.sh", "cd '" + dir.path() + "' || exit 1\nexport WYN='C:\\'\nexport WYNDRIVES='C=" + dir.path() +
                                  ";Z=/'\nexport PROMPT='$p$g'\nexec '" + binary + "'\n");

    wyn::test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("sh " + dir / "start.sh")) << "tmux could not start";
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("c:\\>", &screen)) << screen;
    ASSERT_NE(screen.find("readme.txt"), std::string::npos) << screen;

    // Ctrl-F3 twice: the right panel to QuickView and back to Info.
    tmux.SendKeys("C-F3");
    ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return FirstLine(s).find("QuickView") != std::string::npos; },
                               &screen))
        << screen;
    tmux.SendKeys("C-F3");
    ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return FirstLine(s).find("QuickView") == std::string::npos; },
                               &screen))
        << screen;

    // Down to readme.txt and Ins: the Info panel counts one selected file.
    tmux.SendKeys("Down Insert");
    ASSERT_TRUE(tmux.WaitUntil(
        [](const std::string& s) {
            const size_t at = s.find("Selected:");
            return at != std::string::npos && s.substr(at, 30).find(" 1 ") != std::string::npos;
        },
        &screen))
        << screen;

    // Tab: the Info panel is the active one.
    tmux.SendKeys("Tab");
    ASSERT_TRUE(tmux.WaitFor("\u25BAInfo\u25C4", &screen)) << screen;
    tmux.SendKeys("Tab");
    ASSERT_TRUE(tmux.WaitFor("\u25BAFiles\u25C4", &screen)) << screen;

    // Shift-F8: the history is still empty.
    tmux.SendKeys("S-F8");
    ASSERT_TRUE(tmux.WaitFor("No previous commands.", &screen)) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitGone("No previous commands.", &screen)) << screen;

    // Alt-D: a speed search lands on the directory.
    tmux.SendKeys("M-d");
    ASSERT_TRUE(tmux.WaitFor("Search Text: D", &screen)) << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Search Text:", &screen)) << screen;

    // A typed command runs in the folder and the panels show its file.
    tmux.SendText("echo made > out.txt");
    ASSERT_TRUE(tmux.WaitFor("c:\\>echo made > out.txt", &screen)) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("out.txt ", &screen)) << screen;
    EXPECT_EQ(dir.ReadFile("out.txt"), "made\n");

    // Shift-F8 again: the command is in the history window.
    tmux.SendKeys("S-F8");
    ASSERT_TRUE(tmux.WaitFor("Command History", &screen)) << screen;
    EXPECT_NE(screen.find("echo made > out.txt"), std::string::npos) << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Command History", &screen)) << screen;

    // Ctrl-Q and Yes: the program ends.
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

}  // namespace
