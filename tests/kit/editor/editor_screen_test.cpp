// What the editor draws: TABs spread, control characters in their own colour,
// the block marked, the window scrolled to the cursor.
#include <gtest/gtest.h>

#include "tests/kit/editor/editor_fixture.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

TEST(EditorScreen, RowsTabsControlsAndBlock) {
    EditorHarness h;
    h.editor.SetText(std::string("a\tb\x01z\n\nlast", 11));
    Play(h, {key::kDown, key::kDown, Ctrl('K'), 'b', key::kRight, Ctrl('K'), 'k'});
    h.Finish();
    VideoModel& v = h.kit.Video();
    EXPECT_EQ(v.RowText(2, 1, 12), std::string("a       b\x01z ", 12));
    EXPECT_EQ(v.Get(1, 2).attr, 0x07);
    EXPECT_EQ(v.Get(10, 2).attr, 0x0C);
    EXPECT_EQ(v.Get(11, 2).attr, 0x07);
    EXPECT_EQ(v.RowText(4, 1, 5), "last ");
    EXPECT_EQ(v.Get(1, 4).attr, 0x70);
    EXPECT_EQ(v.Get(2, 4).attr, 0x07);
    // Rows below the last line are blank.
    EXPECT_EQ(v.RowText(5), std::string(80, ' '));
    EXPECT_EQ(v.CursorCol(), 2);
    EXPECT_EQ(v.CursorRow(), 4);
    // Insert mode shows the thin cursor.
    EXPECT_EQ(v.CursorStart(), 6);
}

// The cells are c, a, f, é in columns 1–4, a space in 5, 漢 in 6–7, the TAB to 8, 01h in 9 and x in
// 10. Each cell keeps a CP437 byte with the code point, 82h for é, and a wide character's second
// cell is kWideTail. Six Rights end on the TAB's cell, column 8.
TEST(EditorScreen, Utf8TextShowsCharactersInTheirCells) {
    EditorHarness h;
    h.editor.SetText("caf\xC3\xA9 \xE6\xBC\xA2\t\x01x\n");
    Play(h, {key::kRight, key::kRight, key::kRight, key::kRight, key::kRight, key::kRight});
    h.Finish();
    VideoModel& v = h.kit.Video();
    EXPECT_EQ(v.RowUtf8(2, 1, 10), "café 漢 ☺x");
    EXPECT_EQ(v.Get(4, 2), (Cell{0x82, 0x07, U'é'}));
    EXPECT_EQ(v.Get(7, 2).uc, kWideTail);
    EXPECT_EQ(v.Get(9, 2).attr, 0x0C) << "control characters keep their colour";
    EXPECT_EQ(v.CursorCol(), 8) << "past the wide character, before the tab";
    EXPECT_EQ(h.editor.Column(), 8);
}

// é is in cell 1, the typed 漢 in cells 2 and 3 and € in cell 4, so the cursor is at 5. Characters
// CP437 lacks have '?' as their byte.
TEST(EditorScreen, TypedWideCharacterTakesTwoCellsAndTheCursorGoesPastBoth) {
    EditorHarness h;
    h.editor.SetText("\xC3\xA9x\n");
    Play(h, {key::kRight, Typed{"\u6f22\u20ac"}});
    h.Finish();
    VideoModel& v = h.kit.Video();
    EXPECT_EQ(v.RowUtf8(2, 1, 6), "é漢€x ");
    EXPECT_EQ(v.Get(2, 2), (Cell{'?', 0x07, U'漢'}));
    EXPECT_EQ(v.Get(3, 2).uc, kWideTail);
    EXPECT_EQ(v.Get(4, 2), (Cell{'?', 0x07, U'€'}));
    EXPECT_EQ(v.CursorCol(), 5);
    EXPECT_EQ(h.editor.Column(), 5);
    Play(h, {key::kLeft});
    h.Finish();
    EXPECT_EQ(v.CursorCol(), 4) << "back over the euro sign";
    Play(h, {key::kLeft});
    h.Finish();
    EXPECT_EQ(v.CursorCol(), 2) << "back over both cells of the wide character";
}

TEST(EditorScreen, FollowsTheCursorDownAndSideways) {
    EditorHarness h;
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "row" + std::to_string(i) + "\n";
    text += std::string(100, 'x') + "END";
    h.editor.SetText(text);
    Play(h, {key::kCtrlPgDn});
    h.Finish();
    VideoModel& v = h.kit.Video();
    // 23 text rows on 25 lines: the last line at the bottom, its end in sight.
    EXPECT_EQ(h.editor.TopLine(), 40 - 22);
    EXPECT_EQ(v.CursorRow(), 24);
    EXPECT_NE(v.RowText(24).find("END"), std::string::npos);
    EXPECT_EQ(v.RowText(24).substr(v.CursorCol() - 4, 3), "END");
    EXPECT_GT(h.editor.LeftColumn(), 0);
    Play(h, {key::kHome});
    h.Finish();
    EXPECT_EQ(h.editor.LeftColumn(), 0);
    EXPECT_EQ(v.CursorCol(), 1);
}

// The hook runs once before the first key and once after each key, giving six entries for five
// keys. Right over the TAB jumps from column 2 to 9, Ins switches to overwrite, and x replaces 'b'
// and marks the text modified.
TEST(EditorScreen, StatusHookSeesTheStateAfterEveryKey) {
    EditorHarness h;
    std::vector<std::string> seen;
    h.editor.Hooks().status = [&] {
        seen.push_back(std::to_string(h.editor.Line()) + ":" + std::to_string(h.editor.Column()) +
                       (h.editor.Modified() ? "*" : "") + (h.editor.Settings().insert ? "I" : "O"));
    };
    h.editor.SetText("a\tb\n");
    Play(h, {key::kRight, key::kRight, key::kIns, "x", key::kDown});
    h.Finish();
    EXPECT_EQ(seen, (std::vector<std::string>{"1:1I", "1:2I", "1:9I", "1:9O", "1:10*O", "2:1*O"}));
    EXPECT_EQ(h.editor.LineCount(), 2);
}

TEST(EditorScreen, HelpAndAClickInTheWindow) {
    EditorSettings s;
    s.helpTopic = 110;
    EditorHarness h(s);
    std::vector<int> topics;
    h.editor.Hooks().help = [&](int t) { topics.push_back(t); };
    h.editor.SetText("first line\nsecond line\n");
    h.Push(key::kF1);
    h.kit.console.PushClick(5, 3);
    h.Finish();
    EXPECT_EQ(topics, std::vector<int>{110});
    EXPECT_EQ(h.WithCursor(), "first line\nseco|nd line\n");
}

}  // namespace
}  // namespace wyn::test
