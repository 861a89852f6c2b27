/*
 * Drives the dialog boxes on a headless 80 by 25 screen filled with dots, so a test can see what a
 * box drew and that the dots come back when it closes. Keys queued before a call decide the
 * button, and the call's return value shows which one was chosen. To read a box while it is open,
 * an idle task copies every row at its first wait and only then pushes the answering key. The text
 * helpers are checked by value without a screen: splitting at bars, cutting marked paths to 48
 * columns or cells, and shortening paths.
 */
#include "common/ui/dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/path_in_text.h"
#include "platform/headless_console.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct DialogFixture : test::HeadlessHost {
    ColourTable colours;
    Dialogs dialogs{input, colours};
    DialogFixture() {
        // Tests that queue their keys before the call keep this on. CaptureWhileOpen turns it off
        // because its key is pushed later, from the idle task.
        console.SetCloseWhenEmpty(true);
        console.Video().Fill(1, 1, 80, 25, '.', 0x07);
    }
    std::string Row(int r) { return console.Video().RowText(r); }

    // The screen as the dialog about to be opened shows it, taken when it first
    // waits for a key; answer then answers it.
    std::string rows[25];
    bool captured = false;
    void CaptureWhileOpen(const std::function<void()>& answer) {
        console.SetCloseWhenEmpty(false);
        input.AddIdleTask([this, answer] {
            // Only the first copy is kept and the answer is given once, even if the task runs
            // again. rows[r - 1] holds screen row r, so rows[7] is row 8.
            if (captured) return;
            for (int r = 1; r <= 25; ++r) rows[r - 1] = Row(r);
            captured = true;
            answer();
        });
    }
};

// One part goes to the middle line, two fill the top and middle, and three fill all three lines.
// Bars past the second stay as text in the third line, and a line over 80 characters is cut to 80.
TEST(MessageLines, SplitAtBars) {
    using L = std::array<std::string, 3>;
    EXPECT_EQ(SplitMessageLines("middle"), (L{"", "middle", ""}));
    EXPECT_EQ(SplitMessageLines("a|b"), (L{"a", "b", ""}));
    EXPECT_EQ(SplitMessageLines("Exit the File Manager?||Are you sure?"), (L{"Exit the File Manager?", "", "Are you sure?"}));
    EXPECT_EQ(SplitMessageLines("a|b|c|d"), (L{"a", "b", "c|d"}));
    EXPECT_EQ(SplitMessageLines(std::string(90, 'x'))[1].size(), 80u);
}

// A path marked in a message is cut by the box so its line fills the box's 48
// columns at most, whatever else stands on the line; unmarked text is left alone.
TEST(MessageLines, MarkedPathsAreCutToTheirLine) {
    const std::string deep = "C:\\" + std::string(30, 'A') + "\\" + std::string(30, 'B');  // 64 characters
    // Each cut keeps "C:\.." and fills what the line leaves. With two quotes the path gets 46
    // columns, 5 plus the last 41; alone it gets 48, 5 plus 43; followed by " to" it gets 45, 5
    // plus 40.
    struct Case {
        const char* what;
        std::string text, shown;
    } cases[] = {
        {"no marks", "Unable to erase file|\"C:\\A.TXT\".", "Unable to erase file|\"C:\\A.TXT\"."},
        {"a short path loses its marks", "|\"" + PathToFit("C:\\A.TXT") + "\"|", "|\"C:\\A.TXT\"|"},
        {"a quoted path fills the line", "It lacks|\"" + PathToFit(deep) + "\"|and more.",
         "It lacks|\"C:\\.." + deep.substr(deep.size() - 41) + "\"|and more."},
        {"a path alone fills the line", PathToFit(deep), "C:\\.." + deep.substr(deep.size() - 43)},
        {"the text after a path on its line stays", PathToFit(deep) + " to|" + PathToFit(deep),
         "C:\\.." + deep.substr(deep.size() - 40) + " to|C:\\.." + deep.substr(deep.size() - 43)},
        {"a mark without its end is shown as it is", std::string("a\x1E") + "b", std::string("a\x1E") + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MessageBoxText(c.text), c.shown);
    }
    // SplitMessageLines makes the same cut itself, so the middle line is 48 columns rather than
    // the raw 64.
    EXPECT_EQ(SplitMessageLines("x|" + PathToFit(deep) + "|y")[1].size(), 48u) << "the box draws the cut line";
}

// Host text (UTF-8 host names) is measured in cells: a path that fits in cells
// stays whole however many bytes it takes, and one that does not is cut after
// its drive with "…" so its line takes 48 cells, a wide character two.
TEST(MessageLines, MarkedHostPathsAreCutInCells) {
    const auto times = [](int n, const char* s) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const std::string slashO = times(40, "\u00f8");  // ø: 2 bytes, 1 cell
    const std::string wide = times(30, "\u65e5");    // 日: 3 bytes, 2 cells
    const std::string fits = "C:\\" + slashO;        // 43 cells, 83 bytes
    const std::string wideTail = " " + times(20, "\u65e5");
    // In the second case " to" leaves the path 45 cells: the drive 3, "…" 1 and the last 41 ø. In
    // the third, the quotes and the period also leave 45, so 41 cells follow "C:\…"; 20 wide
    // characters fill 40, and the halved one becomes the leading blank.
    struct Case {
        const char* what;
        std::string text, shown;
    } cases[] = {
        {"fits in cells, not in bytes", "|\"" + PathToFit(fits) + "\".|", "|\"" + fits + "\".|"},
        {"cut to the line's cells", "It lacks|" + PathToFit(fits + slashO) + " to|",
         "It lacks|C:\\\u2026" + times(41, "\u00f8") + " to|"},
        {"a wide character halved by the cut shows as a blank",
         "Unable to erase file|\"" + PathToFit("C:\\" + wide) + "\".",
         "Unable to erase file|\"C:\\\u2026" + wideTail + "\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MessageBoxText(c.text, true), c.shown);
    }
    // fits is 83 bytes but 43 cells, so when cells are counted the split keeps it whole.
    EXPECT_EQ(SplitMessageLines("x|" + PathToFit(fits) + "|y", true)[1], fits) << "no cut in bytes";
}

TEST(ShortenPath, KeepsBothEnds) {
    const std::string path = "C:\\ABCDEFGH\\IJKLMNOP\\QRSTUVWX\\YZ012345";
    ASSERT_EQ(path.size(), 38u);
    const std::string s = ShortenPath(path, 20);
    EXPECT_EQ(s.size(), 20u);
    // 38 characters cut to 20 gives the 5 of "C:\.." plus the last 15; a path within the width
    // comes back unchanged.
    EXPECT_EQ(s, "C:\\.." + path.substr(path.size() - 15));
    EXPECT_EQ(ShortenPath("C:\\", 20), "C:\\");
}

TEST(MessageBox, ContentWhileOpen) {
    DialogFixture f;
    f.CaptureWhileOpen([&f] { f.console.PushText("x"); });
    f.dialogs.ShowMessage("Exit the File Manager?||Are you sure?", true);
    ASSERT_TRUE(f.captured);
    const auto& rows = f.rows;
    // The frame top is on row 8 across columns 15 to 65, and its 48-column interior starts at
    // column 17. Ok sits on row 15 at columns 36 to 43, which is why ButtonAtPoint(38, 15) reports
    // 'O'.
    EXPECT_EQ(rows[7].substr(14, 51), "\xC9\xCD\xB5 Message \xC6" + std::string(37, '\xCD') + "\xBB");
    EXPECT_NE(rows[9].find("Exit the File Manager?"), std::string::npos);  // top + 2
    EXPECT_EQ(rows[10].substr(16, 48), std::string(48, ' '));               // empty middle line
    EXPECT_NE(rows[11].find("Are you sure?"), std::string::npos);
    EXPECT_EQ(rows[14].substr(35, 8), "   Ok   ");                           // bottom - 2
    EXPECT_EQ(f.dialogs.ButtonAtPoint(38, 15), 'O');
    EXPECT_EQ(static_cast<uint8_t>(rows[15][36]), 0xDF) << "button shadow below";
    EXPECT_EQ(f.Row(8), std::string(80, '.')) << "the screen beneath is back";
}

// With two buttons the Yes/No box gets a bool default that is true when def is non-zero; with
// three, Yes/No/Cancel; any other count gives the box with All.
uint8_t Ask(DialogFixture& f, int buttons, uint8_t def) {
    if (buttons == 2) return f.dialogs.AskYesNo("Sure?", true, def != 0);
    if (buttons == 3) return f.dialogs.AskYesNoCancel("Sure?", true, def);
    return f.dialogs.AskYesNoCancelAll("Sure?", true, def);
}

TEST(VerificationBoxes, KeysChooseTheirButtons) {
    struct Row {
        int buttons;
        KeyEvent key;
        uint8_t expected;
    };
    const Row rows[] = {
        {2, {0x15, 'y'}, 0}, {2, {0x31, 'N'}, 1}, {2, {0x01, 27}, 1},  {3, {0x01, 27}, 2},
        {4, {0x01, 27}, 2},  {3, {0x2E, 'c'}, 2}, {4, {0x1E, 'a'}, 3}, {2, {0x31, 0}, 1},  // Alt-N
        {4, {0x1E, 0}, 3},   {2, {0x1C, 13}, 0},                                            // Enter on Yes
    };
    // Results are 0 Yes, 1 No, 2 Cancel and 3 All. Esc gives No with two buttons and Cancel with
    // three or four. A scan code with ascii 0 is the Alt form and chooses like its letter, and
    // Enter takes the default, Yes since def is 0.
    for (const Row& r : rows) {
        DialogFixture f;
        f.console.PushKey(r.key);
        EXPECT_EQ(Ask(f, r.buttons, 0), r.expected) << r.buttons << " " << int(r.key.ascii);
        EXPECT_EQ(f.Row(8), std::string(80, '.'));
    }
}

TEST(VerificationBoxes, AIsNothingInTheThreeButtonBoxAndArrowsMove) {
    DialogFixture f;
    // With only three buttons the 'a' is ignored, so Right (Yes to No) and Enter decide the
    // result, 1.
    f.console.PushText("a");
    f.console.PushKey(0x4D, 0);  // Right: Yes -> No
    f.console.PushKey(0x1C, 13);
    EXPECT_EQ(f.dialogs.AskYesNoCancel("Sure?", true, 0), 1);
    DialogFixture g;
    g.console.PushKey(0x1C, 13);
    EXPECT_EQ(g.dialogs.AskYesNo("Sure?", true, true), 1) << "default No";
}

TEST(FailureBox, KeysChooseTheirButtonsAndSkipAllOnlyForSeveral) {
    struct Row {
        bool several;
        KeyEvent key;
        uint8_t expected;  // 0 Retry, 1 Skip, 2 Stop, 3 Skip all
    };
    // Esc means Stop and Enter means Skip whether or not several files are involved.
    const Row rows[] = {
        {true, {0x13, 'r'}, 0}, {true, {0x1F, 'S'}, 1},   {true, {0x14, 't'}, 2}, {true, {0x1E, 'a'}, 3},
        {true, {0x01, 27}, 2},  {true, {0x1C, 13}, 1},    {false, {0x1C, 13}, 1}, {false, {0x13, 0}, 0},  // Alt-R
        {false, {0x01, 27}, 2},
    };
    for (const Row& r : rows) {
        DialogFixture f;
        f.console.PushKey(r.key);
        EXPECT_EQ(f.dialogs.AskFailure("Unable to copy|A to|B", "Disk full", r.several), r.expected)
            << r.several << " " << int(r.key.ascii);
        EXPECT_EQ(f.Row(8), std::string(80, '.')) << "the screen beneath is back";
    }
    DialogFixture f;
    f.console.PushText("a");  // no Skip all for one file: nothing happens
    f.console.PushKey(0x01, 27);
    EXPECT_EQ(f.dialogs.AskFailure("Unable to copy|A to|B", "Disk full", false), 2);
}

TEST(FailureBox, ContentWhileOpen) {
    DialogFixture f;
    f.CaptureWhileOpen([&f] { f.console.PushKey(0x01, 27); });
    EXPECT_EQ(f.dialogs.AskFailure("Unable to copy|C:\\A.TXT to|C:\\B\\A.TXT", "Disk full", true), 2);
    ASSERT_TRUE(f.captured);
    const auto& rows = f.rows;
    EXPECT_NE(rows[7].find(" Error "), std::string::npos) << rows[7];
    EXPECT_NE(rows[9].find("Unable to copy"), std::string::npos);
    EXPECT_NE(rows[11].find("C:\\B\\A.TXT"), std::string::npos);
    // "Disk full" is centred in the 48-column interior on row 13: 19 blanks, its 9 characters,
    // then 20 blanks.
    EXPECT_EQ(rows[12].substr(16, 48), std::string(19, ' ') + "Disk full" + std::string(20, ' '));
    const std::string buttons = rows[14];
    for (const char* label : {"Retry", "Skip", "Skip all", "Stop"})
        EXPECT_NE(buttons.find(label), std::string::npos) << label << " in " << buttons;
    EXPECT_LT(buttons.find("Retry"), buttons.find("Skip all"));
    EXPECT_LT(buttons.find("Skip all"), buttons.find("Stop"));
}

TEST(TrackedButtons, FortyAtMostWithAWarning) {
    DialogFixture f;
    std::string warnings;
    f.dialogs.SetConsoleWriter([&](std::string_view w) { warnings += w; });
    // Button 120 is drawn where 100 is, yet ButtonAtPoint(3, 1) returns 100, so the earlier
    // tracked button answers. Only the 41st draw goes past the limit, and it writes the one
    // warning line.
    for (int i = 0; i < 41; ++i) f.dialogs.DrawButton(1, 1 + (i % 20), 8, "B", "B", static_cast<uint8_t>(100 + i));
    EXPECT_EQ(warnings, "WynFM/GLOBAL: WARNING! Tracked buttons exceeds maximum.\n");
    EXPECT_EQ(f.dialogs.ButtonAtPoint(3, 1), 100);
    // Clearing forgets every tracked button, so the same point then gives 0.
    f.dialogs.ClearTrackedButtons();
    EXPECT_EQ(f.dialogs.ButtonAtPoint(3, 1), 0);
}

TEST(PercentBar, Table) {
    struct Row {
        int width;
        int32_t done, total;
        std::string bar, pct;
    };
    // With width 10 each cell stands for 10%. For 55 of 100 that is 5.5 cells: five full cells,
    // one half mark and four blanks. 0 still shows a half mark and 1%, and 150 of 100 is held at
    // 100%.
    const Row rows[] = {
        {10, 0, 100, "\xDD" + std::string(9, ' '), "  1%"},
        {10, 50, 100, std::string(5, '\xDB') + std::string(5, ' '), " 50%"},
        {10, 100, 100, std::string(10, '\xDB'), "100%"},
        {10, 150, 100, std::string(10, '\xDB'), "100%"},
        {10, 55, 100, std::string(5, '\xDB') + "\xDD" + std::string(4, ' '), " 55%"},
    };
    for (const Row& r : rows) {
        DialogFixture f;
        f.dialogs.DrawPercentBar(5, 10, 0x1F, r.width, r.done, r.total);
        // The bar runs along row 10 from column 5; the percentage takes the four columns of row 8
        // ending at column 5 plus the width.
        EXPECT_EQ(f.console.Video().RowText(10, 5, 4 + r.width), r.bar) << r.done;
        EXPECT_EQ(f.console.Video().RowText(8, 5 + r.width - 3, 5 + r.width), r.pct) << r.done;
    }
}

}  // namespace
}  // namespace wyn

#include "common/ui/about_dialog.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(AboutBox, TitleProductLineEnvironmentAndOk) {
    DialogFixture f;
    std::string rows[25];
    // This task pushes "x" each time it runs, which is why close-when-empty is turned off.
    f.input.AddIdleTask([&] {
        for (int r = 1; r <= 25; ++r) rows[r - 1] = f.Row(r);
        f.console.PushText("x");
    });
    f.console.SetCloseWhenEmpty(false);
    DetectedEnvironment env;
    ShowAboutBox(f.dialogs, WynFmAboutText(), env);
    // 25 / 2 - 8 is 4. The title sits on row 4 at columns 11 to 23, the product line on row 6, and
    // row 16 stays blank across columns 12 to 69.
    const int r = 25 / 2 - 8;
    EXPECT_EQ(rows[r - 1].substr(10, 13), "\xB9 About Wyn \xCC");
    EXPECT_NE(rows[r + 1].find("The Kestral Shell  v0.05\xE0"), std::string::npos);
    EXPECT_EQ(rows[r + 11].substr(11, 58), std::string(58, ' ')) << "no environment line on Linux";
    EXPECT_EQ(f.Row(r), std::string(80, '.'));
}

}  // namespace
}  // namespace wyn
