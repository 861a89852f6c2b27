/*
 * Tests for the text viewer: paging, tab expansion, search, sideways scrolling, mouse regions,
 * auto-scroll, resizing and the UTF-8 and CP437 display modes. Harness opens in-memory text as
 * C:\DOC\NOTES.TXT through LineFile, builds a TextViewer and draws its first page with GoHome.
 * Press pushes one key, lets HandleKey act on it and redraws the status row, so checks that follow
 * see the screen as the user would. The viewer reads and writes one shared ViewerSettings, so a
 * tab size set by F8 carries over to viewers opened later on the same harness. ViewText tests
 * instead pass an opener callback that builds the LineFile from given options.
 */
#include "fm/view/text_viewer.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/headless_console.h"
#include "support/scripted_viewer_dialogs.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using ScriptedDialogs = test::ScriptedViewerDialogs;
using test::EventFor;

// Derived as offsets from Ctrl-F1, so the Ctrl function-key codes are expected to run in order.
constexpr uint8_t kCtrlF3 = key::kCtrlF1 + 2, kCtrlF4 = key::kCtrlF1 + 3;

// ctx is declared after dialogs and settings because it holds references to both and members are
// built in declaration order.
struct Harness : test::HeadlessHost {
    ScriptedDialogs dialogs;
    ViewerSettings settings;
    ViewerContext ctx{input, dialogs, settings};

    // The line-byte limit matches the one ViewText uses, so line cutting behaves as in the real
    // viewer.
    std::unique_ptr<TextViewer> Open(const std::string& text) {
        LineFileOptions options;
        options.lineBytes = LineFile::kShownLineBytes;  // as ViewText opens a file
        auto lf = LineFile::Open(std::make_unique<MemoryLineSource>(text), "C:\\DOC\\NOTES.TXT", options);
        auto v = std::make_unique<TextViewer>(ctx, std::move(lf));
        // GoHome draws the text rows as well as moving to the top; several tests read rows right
        // after Open without pressing a key.
        v->GoHome();
        return v;
    }
    // One key through the viewer, then the status as the next key would show it.
    uint8_t Press(TextViewer& v, uint8_t code) {
        console.PushKey(EventFor(code));
        const uint8_t got = v.HandleKey();
        v.DrawStatus();
        return got;
    }
    std::string Row(int r, int c1 = 1, int c2 = 80) { return console.Video().RowText(r, c1, c2); }
    // Columns 30 to 68 of row 1, 39 cells wide, which is why the expected status strings are
    // padded to 39.
    std::string Status() { return Row(1, 30, 68); }
    Cell At(int c, int r) { return console.Video().Get(c, r); }
};

std::string Numbered(int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "Line " + std::to_string(i) + "\r\n";
    return s;
}

std::string Pad(std::string s, size_t n) {
    s.resize(n, ' ');
    return s;
}

TEST(TextViewer, StatusRowsAtStartAfterPgDnAndEnd) {
    Harness h;
    auto v = h.Open(Numbered(100));
    v->DrawStatus();
    // With 25 rows, rows 2 to 24 show 23 text lines between the title row and the file-name row.
    EXPECT_EQ(h.Status(), Pad("Lines 1-23   Column 1", 39));
    EXPECT_EQ(h.Row(25), Pad(" C:\\DOC\\NOTES.TXT   (100 Lines)", 80));
    EXPECT_EQ(h.Row(2, 1, 6), "Line 1");
    EXPECT_EQ(h.Row(24, 1, 7), "Line 23");
    EXPECT_EQ(h.At(1, 25).attr, 0x1F);

    h.Press(*v, key::kPgDn);
    EXPECT_EQ(h.Status(), Pad("Lines 23-45   Column 1", 39));
    EXPECT_EQ(h.Row(2, 1, 7), "Line 23");
    EXPECT_EQ(h.Row(25, 60, 79), std::string(20, ' ')) << "Repositioning... is blanked again";

    h.Press(*v, key::kEnd);
    EXPECT_EQ(h.Status(), Pad("Lines 78-100   Column 1", 39));
    EXPECT_EQ(h.Row(24, 1, 8), "Line 100");
    h.Press(*v, key::kPgDn);
    EXPECT_EQ(v->Top(), 78);
    h.Press(*v, key::kDown);
    EXPECT_EQ(v->Top(), 78) << "the last line stays at the bottom";
    h.Press(*v, key::kPgUp);
    EXPECT_EQ(v->Top(), 56);
    h.Press(*v, key::kUp);
    EXPECT_EQ(h.Row(2, 1, 7), "Line 55");
    EXPECT_EQ(h.Row(3, 1, 7), "Line 56");
    h.Press(*v, key::kHome);
    EXPECT_EQ(h.Status(), Pad("Lines 1-23   Column 1", 39));
}

TEST(TextViewer, EmptyFileShowsNoLines) {
    Harness h;
    auto v = h.Open("");
    v->DrawStatus();
    EXPECT_EQ(h.Row(25), Pad(" C:\\DOC\\NOTES.TXT   (0 Lines)", 80));
    EXPECT_EQ(h.Status(), Pad("Lines 1-0   Column 1", 39));
    EXPECT_EQ(h.Row(2), std::string(80, ' '));
    h.Press(*v, key::kEnd);
    EXPECT_EQ(v->Top(), 1);
}

TEST(TextViewer, ExpandsTabsToTheTabSize) {
    struct Case {
        std::string line;
        unsigned tab;
        std::string shown;
    } cases[] = {
        {"\tA", 8, "        A"},
        {"1234567\tB", 8, "1234567 B"},
        {"12345678\tC", 8, "12345678        C"},
        {"\tA", 4, "    A"},
        {"ab\t\tc", 3, "ab    c"},
        {"x\ty", 1, "x y"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpandTabs(c.line, c.tab), c.shown) << c.line << " / " << c.tab;
    // 250 characters plus a tab would expand to 256 and then a 'b'; the result is cut to 255.
    EXPECT_EQ(ExpandTabs(std::string(250, 'a') + "\tb", 8).size(), 255u);
}

TEST(TextViewer, F8SetsTheTabSizeForEveryViewer) {
    Harness h;
    auto v = h.Open("\tA\r\n12345678\tC\r\n");
    EXPECT_EQ(h.Row(2, 9, 9), "A");
    EXPECT_EQ(h.Row(3, 17, 17), "C");
    // The answer's surrounding blanks are accepted; the new size redraws the open viewer at once.
    h.dialogs.answers = {" 4 "};
    h.Press(*v, key::kF8);
    EXPECT_EQ(h.settings.tabSize, 4);
    EXPECT_EQ(h.Row(2, 1, 6), "    A ");
    EXPECT_EQ(h.Row(3, 1, 13), "12345678    C");
    ASSERT_EQ(h.dialogs.fields.size(), 1u);
    EXPECT_EQ(h.dialogs.fields[0], std::make_tuple(15, 1, 35)) << "the field follows \"New Tab Size:\"";
    EXPECT_EQ(h.Row(1, 1, 15), "Wyn Text Viewer") << "the title comes back after the prompt";
    // Zero, empty, non-digit and the too-large 300 are each refused, leaving the size at 4.
    for (const char* bad : {"0", "", "x2", "300"}) {
        h.dialogs.answers = {bad};
        h.Press(*v, key::kF8);
        EXPECT_EQ(h.settings.tabSize, 4) << bad;
    }
    // A viewer opened afterwards uses the shared settings: the tab puts Z at column 5.
    auto other = h.Open("\tZ\r\n");
    EXPECT_EQ(h.Row(2, 5, 5), "Z");
}

std::string SearchText() {
    std::string s;
    for (int i = 1; i <= 60; ++i)
        s += (i == 30 ? "a Needle in line 30" : i == 45 ? "another needle, line 45" : i == 50 ? "two  spaces" : "hay " + std::to_string(i)) +
             std::string("\n");
    return s;
}

TEST(TextViewer, SearchFindsMovesAndHighlights) {
    Harness h;
    auto v = h.Open(SearchText());
    h.dialogs.answers = {"needle"};
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->Top(), 30);
    // F3 searches without regard to case and keeps its text upper-cased, as the status and
    // not-found messages show.
    EXPECT_EQ(v->SearchText(), "NEEDLE");
    EXPECT_EQ(h.Row(2, 1, 19), "a Needle in line 30");
    EXPECT_EQ(h.At(3, 2).attr, ListBrowser::kMatchColour);
    EXPECT_EQ(h.At(8, 2).attr, ListBrowser::kMatchColour);
    EXPECT_EQ(h.At(9, 2).attr, ListBrowser::kTextColour);
    EXPECT_EQ(h.At(9, 17).attr, ListBrowser::kMatchColour) << "line 45 holds the highlight too";

    h.Press(*v, key::kF4);
    EXPECT_EQ(v->Top(), 45);
    EXPECT_TRUE(h.dialogs.messages.empty());
    // HandleKey is called directly, without Press, so the bottom row still shows the search
    // message instead of the redrawn file name.
    h.console.PushKey(EventFor(key::kF4));
    v->HandleKey();
    EXPECT_EQ(h.Row(25), Pad("Searching forward for \"NEEDLE\"", 80));
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_EQ(h.dialogs.messages[0], "|\"NEEDLE\" Not Found.|");
    EXPECT_EQ(v->Top(), 45) << "a failed search keeps the position";

    h.console.PushKey(EventFor(kCtrlF4));
    v->HandleKey();
    EXPECT_EQ(h.Row(25), Pad("Searching backwards for \"NEEDLE\"", 80));
    EXPECT_EQ(v->Top(), 30);
}

TEST(TextViewer, CaseSensitiveSearchAndTextsWithBlanks) {
    Harness h;
    auto v = h.Open(SearchText());
    h.dialogs.answers = {"needle"};
    h.Press(*v, kCtrlF3);
    EXPECT_EQ(v->Top(), 45) << "\"Needle\" on line 30 differs in case";
    EXPECT_EQ(v->SearchText(), "needle");
    EXPECT_EQ(h.At(3, 2).attr, ListBrowser::kTextColour);
    EXPECT_EQ(h.At(9, 2).attr, ListBrowser::kMatchColour) << "the highlight ignores case all the same";

    h.dialogs.answers = {"TWO  SPACES"};
    h.Press(*v, key::kHome);
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->Top(), 50);

    // An empty answer clears the search and highlight; F4 with no search text then neither moves
    // nor reports.
    h.dialogs.answers = {""};
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->HighlightText(), "");
    h.Press(*v, key::kF4);
    EXPECT_EQ(v->Top(), 50);
    EXPECT_EQ(h.dialogs.messages.size(), 0u) << "an empty search does nothing";
}

TEST(TextViewer, SearchSeesExpandedTabs) {
    Harness h;
    auto v = h.Open("one\r\ntwo\r\nx\tz\r\n");
    // Trailing blanks are trimmed before searching; the text is compared with lines after tab
    // expansion.
    h.dialogs.answers = {"x   "};  // trimmed: "X"
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->Top(), 3);
    h.Press(*v, key::kHome);
    h.dialogs.answers = {"X   Z"};  // blanks inside stay, and match the TAB's spaces
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->SearchText(), "X   Z");
    // The tab between x and z expands to seven blanks at size 8, so three blanks do not match and
    // a not-found message is the only one shown.
    EXPECT_EQ(h.dialogs.messages.size(), 1u) << "tab size 8 puts 7 blanks between x and z";
    h.dialogs.answers = {"X       Z"};
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->Top(), 3);
}

TEST(TextViewer, BackwardSearchSeesExpandedTabsToo) {
    Harness h;
    std::string text = "x\tz\r\n";
    for (int i = 0; i < 60; ++i) text += "filler\r\n";
    auto v = h.Open(text);
    h.Press(*v, key::kEnd);
    const int64_t end = v->Top();
    h.dialogs.answers = {"X       Z"};
    h.Press(*v, kCtrlF3);  // case-sensitive: nothing forward
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    h.Press(*v, kCtrlF4);
    EXPECT_EQ(v->Top(), end) << "\"X\" is upper case: still not found";
    EXPECT_EQ(h.dialogs.messages.size(), 2u);
    h.dialogs.answers = {"x       z"};
    h.Press(*v, kCtrlF3);
    h.Press(*v, kCtrlF4);
    EXPECT_EQ(v->Top(), 1);
}

TEST(TextViewer, EscStopsASearchEitherWay) {
    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        Harness h;
        std::string big;
        for (int i = 0; i < 20000; ++i) big += "some text\r\n";
        LineFileOptions o;
        // Small reads make the scan of 20000 lines long enough to check for Esc between chunks.
        o.readSize = 4096;
        auto lf = LineFile::Open(std::make_unique<MemoryLineSource>(big), "C:\\BIG.TXT", o);
        TextViewer v(h.ctx, std::move(lf));
        v.GoHome();
        if (!forward) h.Press(v, key::kEnd);
        const int64_t top = v.Top();
        h.dialogs.answers = {"no such words"};
        h.console.SetCloseWhenEmpty(false);
        if (!forward) {
            // F3 is needed to set the search text; from the last page it fails at once, so its
            // message is cleared before the real test.
            h.Press(v, key::kF3);  // from the end: nothing below, at once
            ASSERT_EQ(h.dialogs.messages.size(), 1u);
            h.dialogs.messages.clear();
        }
        // Two Escs are queued: the first stops the search, and the second must still be waiting
        // afterwards.
        h.console.PushKey(EventFor(forward ? key::kF3 : kCtrlF4));
        h.console.PushKey(EventFor(key::kEsc));
        h.console.PushKey(EventFor(key::kEsc));
        v.HandleKey();
        EXPECT_TRUE(h.dialogs.messages.empty()) << "a stopped search is not a failed one";
        EXPECT_EQ(v.Top(), top);
        EXPECT_EQ(h.console.PendingInput(), 1u) << "the Esc that stopped it is taken";
    }
}

TEST(TextViewer, FollowsAResizedTerminalBetweenKeys) {
    Harness h;
    auto v = h.Open(Numbered(100));
    h.console.SetCloseWhenEmpty(false);
    int pass = 0;
    // The first idle pass grows the device to 80 by 52; the second pushes Down, so the key is
    // handled under the new layout.
    h.input.AddIdleTask([&] {
        if (++pass == 1) h.console.SetDeviceSize(80, 52);
        else if (pass == 2) h.console.PushKey(EventFor(key::kDown));
    });
    EXPECT_EQ(v->HandleKey(), key::kDown);
    v->DrawStatus();
    ASSERT_EQ(h.console.Video().Rows(), 50);
    // The video has 50 rows; the text area is that minus the title and file-name rows.
    EXPECT_EQ(v->Height(), 48);
    EXPECT_EQ(h.Row(1, 1, 15), "Wyn Text Viewer");
    EXPECT_EQ(h.Row(2, 1, 6), "Line 2") << "Down after the new layout";
    EXPECT_EQ(h.Row(49, 1, 7), "Line 49");
    EXPECT_EQ(h.Row(50, 1, 17), " C:\\DOC\\NOTES.TXT");
    EXPECT_EQ(h.Status(), Pad("Lines 2-49   Column 1", 39));
}

// The right mark says there is more to the right, so a line that exactly fills
// the width shows its last character; scrolling right reaches the last column a
// line can hold.
TEST(TextViewer, TruncationMarksAtColumn80And1) {
    Harness h;
    const std::string exact(80, 'e'), shorter(79, 's'), longer(120, 'l'), longest = std::string(250, 'x') + "ABCDE";
    // Rows 2 to 6 hold the 80-character, 79-character, empty, 120-character and 255-character
    // lines.
    auto v = h.Open(exact + "\r\n" + shorter + "\r\n\r\n" + longer + "\r\n" + longest + "\r\n");
    EXPECT_EQ(h.At(80, 2).ch, 'e') << "a line that exactly fills the width has no mark";
    EXPECT_EQ(h.At(80, 3).ch, ' ');
    EXPECT_EQ(h.At(80, 5).ch, 0xAF);
    EXPECT_EQ(h.At(80, 5).attr, ListBrowser::kMarkColour);
    EXPECT_EQ(h.At(1, 2).ch, 'e');

    h.Press(*v, key::kRight);
    EXPECT_EQ(h.Status(), Pad("Lines 1-5   Column 2", 39));
    EXPECT_EQ(h.At(1, 2).ch, 0xAE);
    EXPECT_EQ(h.At(1, 2).attr, ListBrowser::kMarkColour);
    EXPECT_EQ(h.At(80, 2).ch, ' ') << "only 79 characters are left to show";
    EXPECT_EQ(h.At(1, 4).ch, ' ') << "an empty line has no left mark";
    EXPECT_EQ(h.At(80, 5).ch, 0xAF);

    // Ctrl-Right moves ten columns at a time (Ctrl-Left from 176 gives 166); the first column
    // stops at 176 so column 255 of the longest line reaches screen column 80.
    for (int i = 0; i < 30; ++i) h.Press(*v, key::kCtrlRight);
    EXPECT_EQ(v->FirstColumn(), 255 - 80 + 1);
    EXPECT_EQ(h.At(1, 5).ch, 0xAE);
    EXPECT_EQ(h.At(2, 5).ch, ' ');
    EXPECT_EQ(h.Row(6, 75, 80), "xABCDE") << "column 255 is shown, not covered by a mark";
    h.Press(*v, key::kRight);
    EXPECT_EQ(v->FirstColumn(), 255 - 80 + 1);
    h.Press(*v, key::kCtrlLeft);
    EXPECT_EQ(v->FirstColumn(), 166);
    for (int i = 0; i < 20; ++i) h.Press(*v, key::kCtrlLeft);
    EXPECT_EQ(v->FirstColumn(), 1);
}

TEST(TextViewer, MouseRegionsScrollAndTheRightButtonLeaves) {
    Harness h;
    auto v = h.Open(Numbered(100));
    h.console.PushClick(40, 20);
    // A click on a row near the bottom scrolls down, near the top up; near the right edge it
    // scrolls right, near the left edge left.
    EXPECT_EQ(v->HandleKey(), key::kDown);
    EXPECT_EQ(v->Top(), 2);
    h.console.PushClick(40, 3);
    EXPECT_EQ(v->HandleKey(), key::kUp);
    EXPECT_EQ(v->Top(), 1);
    h.console.PushClick(70, 10);
    EXPECT_EQ(v->HandleKey(), key::kRight);
    EXPECT_EQ(v->FirstColumn(), 2);
    h.console.PushClick(10, 10);
    EXPECT_EQ(v->HandleKey(), key::kLeft);
    EXPECT_EQ(v->FirstColumn(), 1);
    // A click in the middle does nothing; the key after it counts.
    h.console.PushClick(40, 10);
    h.console.PushKey(EventFor(key::kDown));
    EXPECT_EQ(v->HandleKey(), key::kDown);
    // Holding the button repeats every 50 ms until it is let go.
    h.console.PushMouse(MouseEvent{MouseEvent::Kind::Press, kMouseLeft, kMouseLeft, 40, 22});
    // The held button repeats on the viewer's clock; two repeats need at least 100 ms of it to
    // pass.
    const uint64_t t0 = h.clock.MonotonicMs();
    EXPECT_EQ(v->HandleKey(), key::kDown);
    EXPECT_EQ(v->HandleKey(), key::kDown);
    EXPECT_EQ(v->Top(), 4);
    EXPECT_GE(h.clock.MonotonicMs() - t0, 100u);
    h.console.PushMouse(MouseEvent{MouseEvent::Kind::Release, 0, kMouseLeft, 40, 22});
    // The right button makes HandleKey return Esc without moving the text.
    h.console.PushClick(40, 10, kMouseRight);
    EXPECT_EQ(v->HandleKey(), key::kEsc);
    EXPECT_EQ(v->Top(), 4);
}

TEST(TextViewer, PointerShapeFollowsTheRegions) {
    Harness h;
    auto v = h.Open(Numbered(10));
    MousePointer& p = h.console.Pointer();
    struct {
        int col, row;
        uint8_t glyph;
    } spots[] = {{40, 2}, {40, 24}, {5, 12}, {65, 12}, {40, 12}, {40, 1}};
    const uint8_t glyphs[] = {0x18, 0x19, 0x1B, 0x1A, 0x04, 0x04};
    for (size_t i = 0; i < 6; ++i) {
        p.col = spots[i].col;
        p.row = spots[i].row;
        h.input.RunIdleTasks();
        EXPECT_EQ(p.cursorMask & 0xFF, glyphs[i]) << i;
    }
    // The mask the headless pointer holds before the viewer changes it; destroying the viewer must
    // put it back.
    const uint16_t before = 0x4E20;
    v.reset();
    EXPECT_EQ(p.cursorMask, before) << "the pointer is given back as it was";
}

TEST(TextViewer, AutoScrollStopsAboveTheLastLineAndKeepsItsDelay) {
    Harness h;
    h.console.SetCloseWhenEmpty(false);
    auto v = h.Open(Numbered(100));
    // F5 starts auto-scroll; Ctrl-Right and Right change the delay while it runs, and F1 shows its
    // help topic.
    for (uint8_t k : {key::kF5, key::kCtrlRight, key::kRight, key::kF1}) h.console.PushKey(EventFor(k));
    const uint64_t t0 = h.clock.MonotonicMs();
    v->HandleKey();
    // Auto-scroll stops at top 77, one step before the last page's top of 78.
    EXPECT_EQ(v->Top(), 77);
    EXPECT_EQ(v->AutoDelay(), 156);
    EXPECT_FALSE(v->AutoScrolling());
    EXPECT_GE(h.clock.MonotonicMs() - t0, 76u * 156u);
    EXPECT_EQ(h.dialogs.help, std::vector<int>{101});
    // The speed keys stop at their limits.
    h.Press(*v, key::kHome);
    h.console.PushKey(EventFor(key::kF5));
    for (int i = 0; i < 40; ++i) h.console.PushKey(EventFor(key::kCtrlLeft));
    h.console.PushKey(EventFor(key::kRight));
    h.console.PushKey(EventFor(key::kEsc));
    v->HandleKey();
    // 40 Ctrl-Left presses and a Right leave the delay at its lower limit of 1.
    EXPECT_EQ(v->AutoDelay(), 1);
    EXPECT_EQ(v->Top(), 1) << "Esc ended it before any step";
    // Started on the last page it stops at once.
    h.Press(*v, key::kEnd);
    const uint64_t t1 = h.clock.MonotonicMs();
    h.Press(*v, key::kF5);
    EXPECT_EQ(v->Top(), 78);
    // On the last page auto-scroll ends without a step, so no time passes.
    EXPECT_EQ(h.clock.MonotonicMs(), t1);
}

TEST(TextViewer, AutoScrollShowsItsDelayOnTheStatusRow) {
    Harness h;
    h.console.SetCloseWhenEmpty(false);
    auto v = h.Open(Numbered(30));
    h.console.PushKey(EventFor(key::kF5));
    // The idle task runs while scrolling; it sees the status row as the user does.
    std::string seen;
    // The status row as drawn during auto-scroll shows the starting delay of 150 from column 61.
    h.input.AddIdleTask([&] { seen = h.Row(25); });
    v->HandleKey();
    EXPECT_EQ(seen.substr(60), Pad("AUTO (150)", 20));
}

TEST(TextViewer, HelpAndEscKeys) {
    Harness h;
    auto v = h.Open(Numbered(3));
    h.Press(*v, key::kF1);
    EXPECT_EQ(h.dialogs.help, std::vector<int>{100});
    EXPECT_EQ(h.Press(*v, 'x'), 'x');
    EXPECT_EQ(h.Press(*v, key::kEsc), key::kEsc);
}

// The text is captured by value so the opener stays valid after the caller's string is gone; only
// readSize is changed from the given options.
LineFileOpener MemoryOpener(std::string text, size_t readSize = 1 << 18) {
    return [text, readSize](const LineFileOptions& given) {
        LineFileOptions o = given;
        o.readSize = readSize;
        return LineFile::Open(std::make_unique<MemoryLineSource>(text), "C:\\X.TXT", o);
    };
}

TEST(ViewText, RunsUntilEscAndClearsTheScreen) {
    Harness h;
    h.console.PushKey(EventFor(key::kPgDn));
    h.console.PushKey(EventFor(key::kEsc));
    ViewText(h.ctx, "C:\\X.TXT", MemoryOpener(Numbered(50)));
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.console.PendingInput(), 0u);
    // After Esc every row is blank, so the viewer clears the screen it used.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(h.Row(r), std::string(80, ' ')) << r;
}

TEST(ViewText, HidesTheTextCursorWhileItRuns) {
    Harness h;
    h.console.Video().SetCursor(5, 25);
    h.console.Video().SetCursorVisible(true);
    std::vector<bool> shown;
    h.input.AddIdleTask([&] { shown.push_back(h.console.Video().CursorVisible()); });
    h.console.SetCloseWhenEmpty(false);
    // This task pushes Esc on each idle pass, which ends the viewer once the first task has seen
    // the cursor state.
    h.input.AddIdleTask([&] { h.console.PushKey(EventFor(key::kEsc)); });
    ViewText(h.ctx, "C:\\X.TXT", MemoryOpener(Numbered(5)));
    ASSERT_FALSE(shown.empty());
    EXPECT_FALSE(shown.front()) << "hidden while the viewer waits for a key";
    EXPECT_TRUE(h.console.Video().CursorVisible()) << "back as it was afterwards";
}

TEST(ViewText, ReportsOpenErrorsAndMemory) {
    Harness h;
    // The code 2, a null LineFile and kLineNotRegular give the three messages in order, each
    // ending the view.
    ViewText(h.ctx, "C:\\NONE.TXT", [](const LineFileOptions&) { return LineFile::Failed("C:\\NONE.TXT", 2); });
    ViewText(h.ctx, "C:\\BIG.TXT", [](const LineFileOptions&) { return std::unique_ptr<LineFile>(); });
    ViewText(h.ctx, "C:\\PIPE", [](const LineFileOptions&) { return LineFile::Failed("C:\\PIPE", kLineNotRegular); });
    EXPECT_EQ(h.dialogs.messages, (std::vector<std::string>{"File not found.||Exiting viewer.",
                                                             "|Insufficient Memory to view file.|",
                                                             "Not a regular file.||Exiting viewer."}));
}

TEST(ViewText, EscWhileScanningLeavesQuietly) {
    Harness h;
    h.console.SetCloseWhenEmpty(false);
    h.console.PushKey(EventFor('a'));
    h.console.PushKey(EventFor(key::kEsc));
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "some text\n";
    // With 4096-byte reads the file is still being scanned when 'a' and Esc arrive; both keys are
    // taken and the viewer leaves without a message.
    ViewText(h.ctx, "C:\\X.TXT", MemoryOpener(big, 4096));
    EXPECT_TRUE(h.dialogs.messages.empty());
    EXPECT_EQ(h.console.PendingInput(), 0u);
    EXPECT_EQ(h.Row(1), std::string(80, ' '));
}

// Files shown as UTF-8 or CP437.
struct EncodingHarness : Harness {
    std::string Utf8Row(int r, int c1 = 1, int c2 = 80) { return console.Video().RowUtf8(r, c1, c2); }
    // True when any cell on the row carries a Unicode character in uc; used to prove CP437 display
    // writes only bytes.
    bool AnyOverride(int r) {
        for (int c = 1; c <= 80; ++c)
            if (console.Video().Get(c, r).uc) return true;
        return false;
    }
};

const std::string kUtf8Text = "café naïve € — “quoted”\r\n漢字 and 中文\r\n😀 emoji\r\n\x01\ttab\r\n";

TEST(TextViewer, Utf8FileShowsItsCharactersInTheirCells) {
    EncodingHarness h;
    auto v = h.Open(kUtf8Text);
    v->DrawStatus();
    EXPECT_EQ(v->Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(h.Utf8Row(2), "café naïve € — “quoted”" + std::string(57, ' '));
    // A cell holds a CP437 byte in ch, the attribute, and the Unicode character in uc; ch falls
    // back to '?' when CP437 has no byte for it.
    EXPECT_EQ(h.At(4, 2), (Cell{0x82, 0x07, U'é'}));
    EXPECT_EQ(h.At(1, 3), (Cell{'?', 0x07, U'漢'}));
    // A wide character takes two cells, the second marked kWideTail.
    EXPECT_EQ(h.At(2, 3).uc, kWideTail);
    EXPECT_EQ(h.Utf8Row(3, 1, 16), "漢字 and 中文   ");
    EXPECT_EQ(h.Utf8Row(4, 1, 9), "😀 emoji ");
    // Control characters keep their glyphs; a tab stop counts cells.
    EXPECT_EQ(h.Utf8Row(5, 1, 12), "☺       tab ");
    // Columns 18 to 27 of the title row name the encoding.
    EXPECT_EQ(h.Row(1, 18, 27), "UTF-8 (F7)");
    EXPECT_EQ(h.Status(), Pad("Lines 1-4   Column 1", 39));
}

// A line keeps 255 columns of what it shows, however many bytes they take,
// and is never cut inside a character.
TEST(TextViewer, LongUtf8LinesKeep255ColumnsOfWholeCharacters) {
    std::string accents, wide, marks, emoji, zalgo;
    for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";         // 2 bytes a column
    for (int i = 0; i < 300; ++i) wide += "\xE6\xBC\xA2";       // 3 bytes for 2 columns
    for (int i = 0; i < 300; ++i) marks += "e\xCC\x81";         // 3 bytes a column
    for (int i = 0; i < 600; ++i) emoji += "\xF0\x9F\x98\x80";  // more bytes than are kept
    zalgo = "x";
    for (int i = 0; i < 1100; ++i) zalgo += "\xCC\x81";         // the kept bytes end inside a mark
    struct Case {
        const char* what;
        std::string line;
        std::string shown;  // the line as the viewer holds it
    } cases[] = {
        {"two-byte characters", accents, accents.substr(0, 2 * 255)},
        {"wide characters: 127 whole ones, the next would pass column 255", wide, wide.substr(0, 3 * 127)},
        {"characters with a mark each", marks, marks.substr(0, 3 * 255)},
        {"four-byte characters past the bytes kept", emoji, emoji.substr(0, 4 * 127)},
        {"marks up to the bytes kept", zalgo, zalgo.substr(0, 1 + 2 * 1023)},
    };
    for (const Case& c : cases) {
        EncodingHarness h;
        auto v = h.Open(c.line + "\r\nnext\r\n");
        ASSERT_EQ(v->Encoding(), TextEncoding::Utf8) << c.what;
        EXPECT_EQ(v->GetLine(1), c.shown) << c.what;
        EXPECT_EQ(v->GetLine(2), "next") << c.what;
    }
    // On the screen: the first 79 columns and the mark, the last ones, up to column
    // 255, at the far right.
    EncodingHarness h;
    auto v = h.Open(accents + "\r\n");
    EXPECT_EQ(h.Utf8Row(2), accents.substr(0, 2 * 79) + "\u00bb");
    // Ctrl-Right stops at first column 176 (255 - 80 + 1), where the left mark covers column 176.
    for (int i = 0; i < 20; ++i) h.Press(*v, key::kCtrlRight);
    EXPECT_EQ(v->FirstColumn(), 176);
    EXPECT_EQ(h.Utf8Row(2), "\u00ab" + accents.substr(0, 2 * 79));
}

// Combining marks are drawn over the character before them; a byte-order mark
// at the start of the file is not shown at all.
TEST(TextViewer, MarksJoinTheirCharacterAndAByteOrderMarkIsNotShown) {
    EncodingHarness h;
    // The file begins with a byte-order mark, which is dropped before display.
    auto v = h.Open("\xEF\xBB\xBF" "cafe\xCC\x81 Vie\xCC\xA3\xCC\x82t\r\n\xCC\x81x\r\n");
    EXPECT_EQ(v->Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(h.Utf8Row(2, 1, 12), "cafe\u0301 Vie\u0323\u0302t   ");
    // A combining mark joins the cell of the character before it, in the cell's extra slots, so
    // "Vie" plus two marks keeps both on the 'e'.
    EXPECT_EQ(h.At(4, 2), (Cell{'e', 0x07, 0, {0x301, 0}}));
    EXPECT_EQ(h.At(8, 2), (Cell{'e', 0x07, 0, {0x323, 0x302}}));
    EXPECT_EQ(h.At(9, 2).ch, 't');
    EXPECT_EQ(h.Utf8Row(3, 1, 3), " \u0301x ") << "a mark with nothing before it goes over a blank";
    // Searching sees the text as shown.
    h.dialogs.answers = {"x"};
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->Top(), 2);
    EXPECT_EQ(h.At(2, 2).attr, ListBrowser::kMatchColour);
}

TEST(TextViewer, Cp437FileKeepsItsBytesAndItsRows) {
    EncodingHarness h;
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
    // CP437 text that is no UTF-8: "café" with 82h, then every byte from 80h up.
    auto v = h.Open("caf\x82 na\x8Bve\r\n" + high + "\r\n");
    h.console.Video().WriteText(1, 1, Pad("Wyn Text Viewer", 80), 0x1F);
    v->DrawStatus();
    EXPECT_EQ(v->Encoding(), TextEncoding::Cp437);
    EXPECT_EQ(h.Row(1), Pad("Wyn Text Viewer", 29) + Pad("Lines 1-2   Column 1", 51));
    EXPECT_EQ(h.Row(2), Pad("caf\x82 na\x8Bve", 80));
    // 128 bytes do not fit: the first 79 show and column 80 holds the right mark.
    EXPECT_EQ(h.Row(3), high.substr(0, 79) + "\xAF");
    EXPECT_EQ(h.Row(25), Pad(" C:\\DOC\\NOTES.TXT   (2 Lines)", 80));
    for (int r = 1; r <= 25; ++r) EXPECT_FALSE(h.AnyOverride(r)) << r;
    h.Press(*v, key::kCtrlRight);
    // First column 11: the left mark takes column 1, bytes from index 11 fill columns 2 to 79, the
    // right mark column 80.
    EXPECT_EQ(h.Row(3), "\xAE" + high.substr(11, 78) + "\xAF");
}

TEST(TextViewer, F7SwitchesTheFileBetweenUtf8AndCp437) {
    EncodingHarness h;
    auto v = h.Open(kUtf8Text);
    h.Press(*v, key::kF7);
    EXPECT_EQ(v->Encoding(), TextEncoding::Cp437);
    // Shown as CP437 the two bytes of "é" appear as two separate byte cells, with no Unicode
    // override.
    EXPECT_EQ(h.Row(2, 1, 6), "caf\xC3\xA9 ");
    EXPECT_FALSE(h.AnyOverride(2));
    EXPECT_EQ(h.Row(1, 18, 27), "CP437 (F7)");
    h.Press(*v, key::kF7);
    EXPECT_EQ(v->Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(h.Utf8Row(2, 1, 5), "café ");
    EXPECT_EQ(h.Row(1, 18, 27), "UTF-8 (F7)");

    // A CP437 file switched to UTF-8 shows its invalid bytes as they were.
    EncodingHarness c;
    auto w = c.Open("caf\x82 \xC3\xA9\r\n");
    // A file found to be CP437 shows a blank label until F7 is pressed.
    EXPECT_EQ(c.Row(1, 18, 27), std::string(10, ' '));
    c.Press(*w, key::kF7);
    EXPECT_EQ(c.Utf8Row(2, 1, 6), "caf\u00e9 \u00e9");
    // The invalid byte keeps its CP437 cell with no Unicode override, while the valid "é" after it
    // gets one.
    EXPECT_EQ(c.At(4, 2), (Cell{0x82, 0x07}));
    EXPECT_EQ(c.At(6, 2).uc, U'é');
    EXPECT_EQ(c.Row(1, 18, 27), "UTF-8 (F7)");
}

TEST(TextViewer, SearchMatchesUtf8TextAsShown) {
    EncodingHarness h;
    std::string text;
    for (int i = 1; i <= 40; ++i) text += i == 31 ? "un CAFÉ, un café\r\n" : "ligne " + std::to_string(i) + " — rien\r\n";
    auto v = h.Open(text);
    // The field gives UTF-8 as typed; ASCII letters fold, "é" matches "é" only.
    h.dialogs.answers = {"café"};
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->Top(), 31);
    EXPECT_EQ(h.Utf8Row(2, 1, 16), "un CAFÉ, un café");
    for (int c = 13; c <= 16; ++c) EXPECT_EQ(h.At(c, 2).attr, ListBrowser::kMatchColour) << c;
    for (int c = 4; c <= 7; ++c) EXPECT_EQ(h.At(c, 2).attr, ListBrowser::kTextColour) << c;
    EXPECT_EQ(h.At(16, 2).uc, U'é') << "the highlight keeps the character";
    // A dash far from ASCII is found in a file read in bulk, backwards too.
    h.dialogs.answers = {"rien"};
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->Top(), 32);
    h.Press(*v, kCtrlF4);
    EXPECT_EQ(v->Top(), 30);
    EXPECT_TRUE(h.dialogs.messages.empty());
}

// What a UTF-8 terminal types beyond CP437 is searched for as itself in a UTF-8
// file; a CP437 file cannot hold it, so it is not found there (not taken for '?').
TEST(TextViewer, SearchForCharactersCp437Lacks) {
    EncodingHarness h;
    std::string text;
    for (int i = 1; i <= 40; ++i) text += i == 20 ? "prix: 5 \u20ac, \u6f22\u5b57\r\n" : "ligne " + std::to_string(i) + "?\r\n";
    auto v = h.Open(text);
    h.dialogs.answers = {"5 \u20ac"};
    h.Press(*v, key::kF3);
    EXPECT_EQ(v->Top(), 20);
    EXPECT_EQ(h.Utf8Row(2, 1, 16), "prix: 5 €, 漢字 ");
    // The matched euro sign keeps '?' as its byte and the euro sign as its character, in match
    // colour.
    EXPECT_EQ(h.At(9, 2), (Cell{'?', ListBrowser::kMatchColour, U'\u20ac'})) << "the match shows its character";
    EXPECT_EQ(h.At(10, 2).attr, ListBrowser::kTextColour);
    h.Press(*v, key::kHome);
    h.dialogs.answers = {"\u5b57"};
    h.Press(*v, kCtrlF3);
    EXPECT_EQ(v->Top(), 20);
    EXPECT_EQ(h.At(14, 2).attr, ListBrowser::kMatchColour);
    EXPECT_EQ(h.At(15, 2).attr, ListBrowser::kMatchColour) << "both cells of the wide character";
    EXPECT_TRUE(h.dialogs.messages.empty());

    EncodingHarness c;
    auto w = c.Open("why?\r\ncaf\x82 5 ?\r\n" + Numbered(30));
    ASSERT_EQ(w->Encoding(), TextEncoding::Cp437);
    c.dialogs.answers = {"5 \u20ac"};
    c.Press(*w, key::kF3);
    EXPECT_EQ(w->Top(), 1);
    EXPECT_EQ(c.dialogs.messages, std::vector<std::string>{"|\"5 ?\" Not Found.|"}) << "messages are CP437";
    EXPECT_EQ(c.At(8, 3).attr, ListBrowser::kTextColour) << "no '?' is highlighted";
    c.dialogs.answers = {"\u00e9"};
    c.Press(*w, key::kF3);
    EXPECT_EQ(w->Top(), 2) << "a letter CP437 has is found as its byte";
}

TEST(TextViewer, ScrollsSidewaysOverWideAndMultiByteCharacters) {
    EncodingHarness h;
    std::string wide;
    for (int i = 0; i < 50; ++i) wide += "漢";  // 100 cells
    auto v = h.Open("a" + wide + "\r\n" + std::string(78, 'x') + "字z\r\né" + std::string(100, 'y') + "\r\n");
    EXPECT_EQ(h.At(80, 2), (Cell{0xAF, ListBrowser::kMarkColour})) << "the long line shows the right mark";
    EXPECT_EQ(h.At(78, 2).uc, U'漢');
    EXPECT_EQ(h.At(79, 2).uc, kWideTail);
    // The mark falls on the right half of a character: the left half gives way to a blank.
    EXPECT_EQ(h.Utf8Row(3, 77, 80), "xx »");
    EXPECT_EQ(h.At(79, 3), (Cell{' ', ListBrowser::kTextColour}));

    // From column 2 the first wide character sits at cells 1 and 2; the left mark overwrites its
    // first cell, leaving the tail visible.
    h.Press(*v, key::kRight);  // column 2: the line starts with the first wide character
    EXPECT_EQ(h.At(1, 2), (Cell{0xAE, ListBrowser::kMarkColour}));
    EXPECT_EQ(h.At(2, 2).uc, kWideTail) << "the left half sits under the mark";
    EXPECT_EQ(h.At(3, 2).uc, U'漢');
    EXPECT_EQ(h.Row(4, 2, 3), "yy");
    // From column 3 the screen starts on the tail of the first wide character, so the second one
    // now fills cells 2 and 3.
    h.Press(*v, key::kRight);  // column 3: half a character at the edge
    EXPECT_EQ(h.At(2, 2).uc, U'漢');
    EXPECT_EQ(h.Utf8Row(3, 1, 3), "«xx");
    v->DrawStatus();
    EXPECT_EQ(h.Status(), Pad("Lines 1-3   Column 3", 39));
}

}  // namespace
}  // namespace wyn
