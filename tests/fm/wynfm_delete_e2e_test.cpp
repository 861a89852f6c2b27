// Delete in a real terminal: F8 on a selected file with the Quick wipe removes
// it, leaves its neighbour alone, and the panel no longer lists it; after a
// delete the bar is drawn on the entry the next command acts on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(WynFmDeleteEndToEnd, QuickWipeOfASelectedFileRemovesItFromThePanel) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    dir.WriteFile("other.txt", "keep");
    dir.WriteFile("victim.txt", "secret");

    test::TmuxSession tmux;
    const std::string command = "cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                                test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
    ASSERT_TRUE(tmux.Start(command));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("victim.txt", &screen)) << screen;

    tmux.SendKeys("Down Insert");  // select victim.txt
    tmux.SendKeys("F8");
    ASSERT_TRUE(tmux.WaitFor("Deletion Verification", &screen)) << screen;
    tmux.SendKeys("BTab BTab Down");  // from No back to the wipe methods: Quick
    ASSERT_TRUE(tmux.WaitFor("(\xE2\x80\xA2) Quick", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("About to delete \"victim.txt\" from path", &screen)) << screen;
    tmux.SendKeys("y");
    // The wipe flushes each pass to disk; on a busy machine that takes a while.
    ASSERT_TRUE(tmux.WaitGone("victim.txt", &screen, 30000)) << screen;
    for (int i = 0; i < 300 && dir.Exists("victim.txt"); ++i) usleep(100 * 1000);
    EXPECT_FALSE(dir.Exists("victim.txt"));
    EXPECT_EQ(dir.ReadFile("other.txt"), "keep");
    EXPECT_NE(screen.find("other.txt"), std::string::npos) << screen;

    // The panel may show the file gone while the deletion still looks for Esc between
    // its last steps, which takes (and drops) a key typed then: ask again until heard.
    bool asked = false;
    for (int i = 0; i < 10 && !asked; ++i) {
        tmux.SendKeys("C-q");
        asked = tmux.WaitFor("Exit the File Manager?", &screen, 3000);
    }
    ASSERT_TRUE(asked) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

// The rows of the left panel's list (the whole row under the frame) whose
// background differs from that of most of them: the cursor bar.
std::vector<std::string> BarRowsOnScreen(const test::SgrScreen& s, int firstRow, int lastRow) {
    std::vector<int> backgrounds;
    for (int r = firstRow; r <= lastRow; ++r) backgrounds.push_back(s.At(3, r).bg);
    std::vector<std::string> bars;
    for (int r = firstRow; r <= lastRow; ++r) {
        const int bg = s.At(3, r).bg;
        if (std::count(backgrounds.begin(), backgrounds.end(), bg) * 2 > static_cast<long>(backgrounds.size())) continue;
        std::string text;
        for (int c = 2; c <= 30; ++c) {
            const char32_t ch = s.At(c, r).ch;
            text += ch < 0x80 ? static_cast<char>(ch) : '?';
        }
        bars.push_back(text);
    }
    return bars;
}

TEST(WynFmDeleteEndToEnd, TheBarIsDrawnWhereTheNextCommandActs) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    dir.MakeDir("files");
    for (char c = 'a'; c <= 'j'; ++c) dir.WriteFile(std::string("files/") + c + ".txt", std::string("content of ") + c + "\n");

    test::TmuxSession tmux;
    const std::string command = "cd " + test::ShellQuoteForTest(dir / "files") + " && WYN='C:\\' WYNDRIVES=" +
                                test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
    ASSERT_TRUE(tmux.Start(command));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("j.txt", &screen)) << screen;
    tmux.SendKeys("Home Down Down Down Down Down F8");  // e.txt
    ASSERT_TRUE(tmux.WaitFor("Deletion Verification", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("About to delete \"e.txt\"", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitGone("e.txt", &screen)) << screen;
    // The list runs from row 4 (".." first) down to the panel's bottom frame.
    std::vector<std::string> bar;
    const bool drawn = tmux.WaitUntil(
        [&](const std::string&) {
            bar = BarRowsOnScreen(tmux.Cells(), 4, 14);
            return bar.size() == 1 && bar[0].find("f.txt") != std::string::npos;
        },
        &screen);
    ASSERT_TRUE(drawn) << (bar.empty() ? std::string("no bar") : bar[0]) << "\n" << screen;
    EXPECT_FALSE(dir.Exists("files/e.txt"));

    tmux.SendKeys("F3");
    ASSERT_TRUE(tmux.WaitFor("Wyn Text Viewer", &screen)) << screen;
    EXPECT_TRUE(tmux.WaitFor("content of f", &screen)) << "F3 opens the entry under the bar\n" << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Wyn Text Viewer", &screen)) << screen;
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

}  // namespace
}  // namespace wyn
