// WynFM in real terminals of several sizes: the rows it takes, the 43/50-line
// toggle, resizing the window under it, and the text cursor in the viewer.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Row r (1-based) of the pane begins with the DOS prompt.
bool PromptOnRow(const std::string& screen, size_t r) {
    // ScreenLines splits the captured pane into rows, so row r is l[r - 1]; the size check keeps a
    // short capture from being indexed past its end, and rfind with position 0 is a prefix test.
    const std::vector<std::string> l = test::ScreenLines(screen);
    return l.size() >= r && l[r - 1].rfind("c:\\>", 0) == 0;
}

// The panel window's bottom left corner "╚" on row r.
bool FrameEndsOnRow(const std::string& screen, size_t r) {
    // Same prefix test as PromptOnRow, but on the UTF-8 bytes of the frame corner.
    const std::vector<std::string> l = test::ScreenLines(screen);
    return l.size() >= r && l[r - 1].rfind("\xE2\x95\x9A", 0) == 0;
}

class WynFmScreenEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Without tmux there is no terminal to drive, so the test is skipped rather than failed.
        if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
        // Two lines: the viewer tests look for "second line" and for "(2 Lines)" in the viewer's
        // status.
        dir.WriteFile("alpha.txt", "first line\nsecond line\n");
    }
    // Every start is 80 columns wide; C: maps to the temp folder and Z: to the host root.
    bool Start(int rows) {
        const std::string command = "cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                                    test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
        return tmux.Start(command, 80, rows);
    }
    void Resize(int cols, int rows) {
        tmux.Tmux("resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    }
    // The prompt sits on the last row and the panel frame ends 15 rows above it, except at 25 rows
    // where it ends on row 19; for example, 50 rows gives 35 and 43 gives 28.
    bool WaitLaidOut(int rows, std::string* screen) {
        const size_t bottom = rows == 25 ? 19 : static_cast<size_t>(rows - 15);
        return tmux.WaitUntil(
            [&](const std::string& s) { return PromptOnRow(s, static_cast<size_t>(rows)) && FrameEndsOnRow(s, bottom); },
            screen);
    }

    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    test::TempDir dir;
    test::TmuxSession tmux;
};

TEST_F(WynFmScreenEndToEnd, TakesTheRowsOfATallTerminalAndFollowsItsSize) {
    ASSERT_TRUE(Start(50));
    std::string screen;
    ASSERT_TRUE(WaitLaidOut(50, &screen)) << screen;
    EXPECT_NE(screen.find("alpha.txt"), std::string::npos);

    // Alt-F9 toggles the 43/50-line mode: from 50 it drops to 25, and again brings back 50.
    tmux.SendKeys("M-F9");
    ASSERT_TRUE(WaitLaidOut(25, &screen)) << screen;
    tmux.SendKeys("M-F9");
    ASSERT_TRUE(WaitLaidOut(50, &screen)) << screen;

    // A 44-row window is expected to be laid out as 43 rows, leaving one row unused.
    Resize(80, 44);
    ASSERT_TRUE(WaitLaidOut(43, &screen)) << screen;
    // At 20 rows the panels cannot fit, and WynFM shows a "too small" message; 30 rows then falls
    // back to the 25-row layout.
    Resize(80, 20);
    ASSERT_TRUE(tmux.WaitFor("too small", &screen)) << screen;
    Resize(80, 30);
    ASSERT_TRUE(WaitLaidOut(25, &screen)) << screen;
    EXPECT_NE(screen.find("alpha.txt"), std::string::npos) << "the panels come back";

    // The viewer follows the window too, and the panels come back laid out for it.
    Resize(80, 50);
    ASSERT_TRUE(WaitLaidOut(50, &screen)) << screen;
    tmux.SendKeys("F3");
    ASSERT_TRUE(tmux.WaitFor("Wyn Text Viewer", &screen)) << screen;
    // At 26 rows the viewer is expected to use 25, so its status line, which reads "(2 Lines)",
    // lands on l[24].
    Resize(80, 26);
    ASSERT_TRUE(tmux.WaitUntil(
        [](const std::string& s) {
            const std::vector<std::string> l = test::ScreenLines(s);
            return l.size() >= 25 && l[24].find("(2 Lines)") != std::string::npos;
        },
        &screen))
        << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(WaitLaidOut(25, &screen)) << screen;
}

TEST_F(WynFmScreenEndToEnd, AWindowResizedUnderADialogIsLaidOutWhenTheDialogCloses) {
    ASSERT_TRUE(Start(25));
    std::string screen;
    ASSERT_TRUE(WaitLaidOut(25, &screen)) << screen;
    // The window is resized while the dialog is still open; only after Escape closes it must the
    // panels match the new size, first for 50 rows and then back for 25.
    for (const int rows : {50, 25}) {
        SCOPED_TRACE(rows);
        tmux.SendKeys("F7");
        ASSERT_TRUE(tmux.WaitFor("Create Directory", &screen)) << screen;
        Resize(80, rows);
        tmux.SendKeys("Escape");
        ASSERT_TRUE(WaitLaidOut(rows, &screen)) << screen;
        EXPECT_EQ(screen.find("Create Directory"), std::string::npos) << screen;
    }
}

TEST_F(WynFmScreenEndToEnd, ToggleOnAShortTerminalSaysWhy) {
    ASSERT_TRUE(Start(25));
    std::string screen;
    ASSERT_TRUE(WaitLaidOut(25, &screen)) << screen;
    // A 25-row terminal has no room for 43 or 50 lines, so the toggle explains why in a box
    // instead of switching.
    tmux.SendKeys("M-F9");
    ASSERT_TRUE(tmux.WaitFor("too few rows", &screen)) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitGone("too few rows", &screen)) << screen;
    EXPECT_TRUE(WaitLaidOut(25, &screen)) << screen;
}

TEST_F(WynFmScreenEndToEnd, TheViewerHidesTheTextCursor) {
    ASSERT_TRUE(Start(25));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
    // The tmux query output ends in a newline, hence "1\n".
    EXPECT_EQ(tmux.Tmux("display-message -p '#{cursor_flag}'"), "1\n") << "the prompt shows the cursor";
    tmux.SendKeys("F3");
    ASSERT_TRUE(tmux.WaitFor("Wyn Text Viewer", &screen)) << screen;
    ASSERT_TRUE(tmux.WaitFor("second line", &screen)) << screen;
    EXPECT_EQ(tmux.Tmux("display-message -p '#{cursor_flag}'"), "0\n");
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Wyn Text Viewer", &screen)) << screen;
    // The predicate ignores the captured screen and polls tmux for the cursor flag until it shows
    // again.
    EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Tmux("display-message -p '#{cursor_flag}'") == "1\n"; },
                               &screen));
}

}  // namespace
}  // namespace wyn
