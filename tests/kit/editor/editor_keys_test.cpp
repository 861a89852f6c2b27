// Key scripts against the text and cursor they leave ("|" marks the cursor).
#include <gtest/gtest.h>

#include "tests/kit/editor/editor_fixture.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

// One script: `what` labels failures, `text` is loaded with SetText, `steps` are played in order,
// and `expect` is the whole text afterwards with "|" at the cursor, line ends included.
struct KeyCase {
    const char* what;
    std::string text;
    std::vector<Step> steps;
    std::string expect;
};

// Each case gets a new harness, so insert mode, block marks, the last search and the undo history
// never carry over from one case to the next. Finish appends F2, so a result other than kDone
// means some step ended the run first.
void RunCases(const std::vector<KeyCase>& cases, EditorSettings settings = {}) {
    for (const KeyCase& c : cases) {
        EditorHarness h(settings);
        h.editor.SetText(c.text);
        Play(h, c.steps);
        EXPECT_EQ(h.Finish(), kDone) << c.what;
        EXPECT_EQ(h.WithCursor(), c.expect) << c.what;
    }
}

// Prefixes of the two-key commands: Ctrl('K') is 'K' - 'A' + 1 = 11 and Ctrl('Q') is 17. The cases
// give the second key either as a letter or as its Ctrl code.
const uint8_t kK = Ctrl('K'), kQ = Ctrl('Q');

TEST(EditorKeys, Movement) {
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += "line" + std::to_string(i) + "\n";
    // In "tab stops line up", two Rights pass 'a' and the TAB, whose stop is column 8; Down keeps
    // that column and lands after "abcdefgh". In "down keeps the column it aims for", the cursor
    // goes through the shorter "ab" and still reaches column 6 on the third line.
    RunCases({
        {"arrows", "abc\ndef\n", {key::kRight, key::kRight, key::kDown}, "abc\nde|f\n"},
        {"down keeps the column it aims for", "abcdef\nab\nabcdef", {key::kEnd, key::kDown, key::kDown},
         "abcdef\nab\nabcdef|"},
        {"left at a line start", "ab\ncd", {key::kDown, key::kLeft}, "ab|\ncd"},
        {"right at a line end", "ab\ncd", {key::kEnd, key::kRight}, "ab\n|cd"},
        {"up on the first line", "ab", {key::kRight, key::kUp}, "a|b"},
        {"home and end", "  abc", {key::kEnd, key::kHome}, "|  abc"},
        {"word right", "one two  three", {key::kCtrlRight, key::kCtrlRight}, "one two  |three"},
        {"word right to the next line", "one\n  two", {key::kCtrlRight, key::kCtrlRight}, "one\n  |two"},
        {"word left", "one two", {key::kEnd, key::kCtrlLeft}, "one |two"},
        {"word left to the line before", "one\ntwo", {key::kDown, key::kCtrlLeft}, "one|\ntwo"},
        {"end of text", "a\nb\nc", {key::kCtrlPgDn}, "a\nb\nc|"},
        {"start of text", "a\nb\nc", {key::kCtrlPgDn, key::kCtrlPgUp}, "|a\nb\nc"},
        {"tab stops line up", "a\tb\nabcdefghijk", {key::kRight, key::kRight, key::kDown}, "a\tb\nabcdefgh|ijk"},
        {"page down", thirty, {key::kPgDn}, thirty.substr(0, thirty.find("line22")) + "|" + thirty.substr(thirty.find("line22"))},
        {"page down then up", thirty, {key::kPgDn, key::kPgUp}, "|" + thirty},
        {"bottom of the window", thirty, {key::kCtrlEnd},
         thirty.substr(0, thirty.find("line22")) + "|" + thirty.substr(thirty.find("line22"))},
        {"top of the window", thirty, {key::kCtrlEnd, key::kDown, key::kCtrlHome},
         thirty.substr(0, thirty.find("line1\n")) + "|" + thirty.substr(thirty.find("line1\n"))},
    });
}

// A UTF-8 text is edited by characters; keys arrive as CP437 (82h is "é").
TEST(EditorKeys, Utf8TextMovesAndDeletesByCharacters) {
    // Wide CJK characters count as two columns. In "down aims for the column", three Rights pass
    // 漢, 字 and 'a' to reach column 5, and Down lands after "abcde". The lone FFh byte goes with
    // one Backspace and the é before it survives. The last case's text is treated as CP437:
    // Backspace removes the single byte 82h and the typed 82h goes back in as that byte.
    RunCases({
        {"right over a two-byte character", "caf\xC3\xA9!", {key::kRight, key::kRight, key::kRight, key::kRight},
         "caf\xC3\xA9|!"},
        {"left over it", "\xC3\xA9t\xC3\xA9", {key::kEnd, key::kLeft}, "\xC3\xA9t|\xC3\xA9"},
        {"backspace takes the whole character", "caf\xC3\xA9!", {key::kEnd, key::kLeft, key::kBackspace},
         "caf|!"},
        {"del takes the whole character", "\xE6\xBC\xA2\xE5\xAD\x97", {key::kDel}, "|\xE5\xAD\x97"},
        {"a typed CP437 letter goes in as UTF-8", "caf\xC3\xA9", {key::kEnd, " \x82"}, "caf\xC3\xA9 \xC3\xA9|"},
        {"overwrite replaces a whole character", "\xC3\xA9t\xC3\xA9", {key::kIns, "e", "t", "e"}, "ete|"},
        {"a byte that is no UTF-8 is a character of its own", "\xC3\xA9\xFFx", {key::kEnd, key::kBackspace, key::kBackspace},
         "\xC3\xA9|"},
        {"down aims for the column, not the byte", "\xE6\xBC\xA2\xE5\xAD\x97" "ab\nabcdef", {key::kRight, key::kRight, key::kRight, key::kDown},
         "\xE6\xBC\xA2\xE5\xAD\x97" "ab\nabcde|f"},
        // CP437 text: byte by byte, as before.
        {"cp437 bytes", "caf\x82!", {key::kEnd, key::kLeft, key::kBackspace, "\x82"}, "caf\x82|!"},
    });
}

// Characters typed at a UTF-8 terminal go into a UTF-8 text whole; a CP437 text
// takes their CP437 byte, '?' for those code page 437 lacks, and stays CP437.
TEST(EditorKeys, TypedCharactersBeyondCp437) {
    // Typed steps carry a code point. The UTF-8 text stores each character whole. The CP437 text
    // "caf" stores é and à as bytes 82h and 85h, and any character code page 437 lacks as '?'. The
    // à, ä and ↓ cases check that these go in as text even where their CP437 byte equals a key or
    // mouse code. Overwrite swaps one character for one, whatever their byte lengths: the
    // three-byte € replaces the two-byte é, and 漢 replaces 't'.
    RunCases({
        {"euro, dash and quotes in UTF-8", "caf\xC3\xA9", {key::kEnd, Typed{" \u20ac \u2014 \u201cq\u201d"}},
         "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x94 \xE2\x80\x9Cq\xE2\x80\x9D|"},
        {"CJK and emoji in UTF-8", "\xC3\xA9", {Typed{"\u6f22\U0001f600"}}, "\xE6\xBC\xA2\xF0\x9F\x98\x80|\xC3\xA9"},
        {"overwrite takes one character for one", "\xC3\xA9tat", {key::kIns, Typed{"\u20ac\u6f22"}}, "\xE2\x82\xAC\xE6\xBC\xA2|at"},
        {"backspace takes a typed wide character whole", "\xC3\xA9", {key::kEnd, Typed{"\u6f22"}, key::kBackspace}, "\xC3\xA9|"},
        // 85h "a grave" is also the left button's code, 84h "a diaeresis" the right one's.
        {"letters whose byte is a key code are typed", "\xC3\xA9", {key::kEnd, Typed{"\u00e0\u00e4\u00ef"}},
         "\xC3\xA9\xC3\xA0\xC3\xA4\xC3\xAF|"},
        {"an arrow glyph is typed, not Ctrl-Y", "\xC3\xA9\nx", {Typed{"\u2193"}}, "\xE2\x86\x93|\xC3\xA9\nx"},
        {"CP437 text: a letter it has is its byte", "caf", {key::kEnd, Typed{"\u00e9\u00e0"}}, "caf\x82\x85|"},
        {"CP437 text: one it lacks is a question mark", "caf\x82", {key::kEnd, Typed{" \u20ac\u6f22"}}, "caf\x82 ??|"},
    });
}

// Overwrite replaces the characters under the cursor and appends once past the end. In overwrite
// mode a TAB only moves the cursor to the next stop, column 8, and leaves the text alone. Ctrl-Y
// removes the cursor's whole line. Ctrl-Q followed by y or Ctrl-Y removes from the cursor to the
// line end and keeps the line break. Backspace at the first column and Del at the end of the text
// change nothing.
TEST(EditorKeys, TypingInsertOverwriteAndDeleting) {
    RunCases({
        {"insert", "abc", {key::kRight, "X"}, "aX|bc"},
        {"overwrite", "abc", {key::kIns, key::kRight, "XY"}, "aXY|"},
        {"overwrite runs on past the end", "ab", {key::kIns, "wxyz"}, "wxyz|"},
        {"backspace", "abc", {key::kRight, key::kBackspace}, "|bc"},
        {"backspace joins lines", "ab\ncd", {key::kDown, key::kBackspace}, "ab|cd"},
        {"backspace at the start does nothing", "ab", {key::kBackspace}, "|ab"},
        {"delete", "abc", {key::kDel}, "|bc"},
        {"delete joins lines", "ab\ncd", {key::kEnd, key::kDel}, "ab|cd"},
        {"delete at the very end does nothing", "ab", {key::kEnd, key::kDel}, "ab|"},
        {"CP437 letters are text", "", {"\x82\xE1"}, "\x82\xE1|"},
        {"tab inserts a TAB", "ab", {key::kTab}, "\t|ab"},
        {"tab in overwrite moves to the stop", "abcdefghijk", {key::kIns, key::kTab}, "abcdefgh|ijk"},
        {"delete line", "a\nb\nc", {key::kDown, key::kRight, Ctrl('Y')}, "a\n|c"},
        {"delete the last line", "a\nb", {key::kDown, Ctrl('Y')}, "a\n|"},
        {"delete to end of line", "abcdef\nx", {key::kRight, key::kRight, kQ, 'y'}, "ab|\nx"},
        {"delete to end of line with Ctrl", "abcdef", {key::kRight, kQ, Ctrl('Y')}, "a|"},
    });
}

// Enter copies the leading spaces and TABs of the current line, and the new break takes the
// current line's own ending. A last line without an ending gets LF, or CR LF when the lines before
// it use CR LF.
TEST(EditorKeys, EnterKeepsIndentAndTheLinesOwnEnd) {
    RunCases({
        {"auto-indent", "    abc", {key::kEnd, key::kEnter, "x"}, "    abc\n    x|"},
        {"tabs are indent too", "\t abc", {key::kEnd, key::kEnter}, "\t abc\n\t |"},
        {"split a line", "abcd", {key::kRight, key::kRight, key::kEnter}, "ab\n|cd"},
        {"a CR LF line splits with CR LF", "  a\r\nb\r\n", {key::kEnd, key::kEnter}, "  a\r\n  |\r\nb\r\n"},
        {"a last line without end", "x\ny", {key::kDown, key::kEnd, key::kEnter}, "x\ny\n|"},
        {"the file's ends for a last line", "x\r\ny", {key::kDown, key::kEnd, key::kEnter}, "x\r\ny\r\n|"},
        {"an empty text gets LF", "", {"a", key::kEnter, "b"}, "a\nb|"},
    });
    // The same Enter with auto-indent off: the new line starts empty.
    EditorSettings plain;
    plain.autoIndent = false;
    RunCases({{"no auto-indent", "  abc", {key::kEnd, key::kEnter}, "  abc\n|"}}, plain);
}

// With rightMargin 10, typing "hello world" reaches column 11 inside "world", so the whole word
// moves to a new line with the indent of the line it left. A single word longer than the margin is
// not split. In the CR LF case, "aaaa bbbbbc" is split before "bbbbbc" and both halves end in CR
// LF.
TEST(EditorKeys, WordWrapAtTheRightMargin) {
    EditorSettings s;
    s.rightMargin = 10;
    RunCases({
        {"wraps the word that crosses", "", {"hello world again"}, "hello\nworld\nagain|"},
        {"keeps the indent", "  ", {key::kEnd, "hello world"}, "  hello\n  world|"},
        {"a word longer than the line stays", "", {"abcdefghijklmn"}, "abcdefghijklmn|"},
        {"typing in the middle moves the rest", "aaaa bbbb", {key::kRight, "xyz"}, "axyz|aaa\nbbbb"},
        {"the CR LF of a line stays", "aaaa bbbbb\r\nz", {key::kEnd, "c"}, "aaaa\r\nbbbbbc|\r\nz"},
    },
             s);
    // The same margin with wrapping turned off, so the text stays on one line.
    s.wordWrap = false;
    RunCases({{"off", "", {"hello world again"}, "hello world again|"}}, s);
}

// Ctrl-K B and Ctrl-K K mark the block's begin and end; C copies the block to the cursor, V moves
// it, Y deletes it, and H hides it or shows it again. Copy and move leave the cursor in front of
// the inserted text. In "marks follow the text" the block is "bc"; typing X before it shifts both
// marks by one, so Y still deletes "bc" and leaves "Xa". Deleting the line above with Ctrl-Y
// likewise moves the marks up one line.
TEST(EditorKeys, BlockCommands) {
    RunCases({
        {"copy", "abc\ndef", {key::kRight, kK, 'b', key::kRight, kK, 'k', key::kDown, key::kEnd, kK, 'c'}, "abc\ndef|b"},
        {"copy with Ctrl letters", "abc", {kK, Ctrl('B'), key::kRight, kK, Ctrl('K'), key::kEnd, kK, Ctrl('C')},
         "abc|a"},
        {"move", "abc\ndef", {key::kRight, kK, 'b', key::kRight, kK, 'k', key::kDown, key::kEnd, kK, 'v'}, "ac\ndef|b"},
        {"move lines", "one\ntwo\nthree\n", {kK, 'b', key::kDown, kK, 'k', key::kCtrlPgDn, kK, 'v'},
         "two\nthree\n|one\n"},
        {"move backwards", "one\ntwo\n", {key::kDown, kK, 'b', key::kDown, kK, 'k', key::kCtrlPgUp, kK, 'v'},
         "|two\none\n"},
        {"move into itself does nothing", "abcdef", {kK, 'b', key::kEnd, kK, 'k', key::kLeft, kK, 'v'}, "abcde|f"},
        {"delete", "abc\ndef", {key::kRight, kK, 'b', key::kDown, kK, 'k', kK, 'y'}, "a|ef"},
        {"a hidden block is left alone", "abc", {kK, 'b', key::kEnd, kK, 'k', kK, 'h', kK, 'y'}, "abc|"},
        {"shown again", "abc", {kK, 'b', key::kEnd, kK, 'k', kK, 'h', kK, 'h', kK, 'y'}, "|"},
        {"an end before the begin is no block", "abc", {key::kEnd, kK, 'b', key::kHome, kK, 'k', kK, 'y'}, "|abc"},
        {"marks follow the text", "abc",
         {key::kRight, kK, 'b', key::kEnd, kK, 'k', key::kHome, "X", kK, 'y'}, "X|a"},
        {"marks follow deleted lines", "zz\nabc",
         {key::kDown, key::kRight, kK, 'b', key::kEnd, kK, 'k', key::kCtrlPgUp, Ctrl('Y'), key::kEnd, kK, 'y'}, "a|"},
    });
}

// Ctrl-Q F asks for the text and then options; Ctrl-Q A asks for the text, the replacement and
// options; Ctrl-L repeats the last one. The cases use u to ignore case, b to search backwards, g
// to start from the text's start and n to replace without asking. A forward find leaves the cursor
// after the match and a backward one before it. When asked, y replaces a match, n skips it and Esc
// stops.
TEST(EditorKeys, FindAndReplace) {
    RunCases({
        {"find and repeat", "one two one", {kQ, 'f', "one", key::kEnter, key::kEnter, Ctrl('L')}, "one two one|"},
        {"ignore case", "x Hello", {kQ, 'f', "hello", key::kEnter, "u", key::kEnter}, "x Hello|"},
        {"backwards", "ab ab ab", {key::kEnd, kQ, 'f', "ab", key::kEnter, "b", key::kEnter}, "ab ab |ab"},
        {"backwards again", "ab ab ab", {key::kEnd, kQ, 'f', "ab", key::kEnter, "b", key::kEnter, Ctrl('L')},
         "ab |ab ab"},
        {"whole text from its start", "xy xy", {key::kEnd, kQ, 'f', "xy", key::kEnter, "g", key::kEnter}, "xy| xy"},
        {"over lines", "a\nb\nneedle", {kQ, 'f', "needle", key::kEnter, key::kEnter}, "a\nb\nneedle|"},
        {"Esc at the prompt", "abc", {key::kRight, kQ, 'f', key::kEsc}, "a|bc"},
        {"replace all without asking", "a-b-c", {kQ, 'a', "-", key::kEnter, "+", key::kEnter, "gn", key::kEnter},
         "a+b+|c"},
        {"replace the next one after asking", "a-b-c", {kQ, 'a', "-", key::kEnter, "+", key::kEnter, key::kEnter, 'y'},
         "a+|b-c"},
        {"answers per match", "a-b-c", {kQ, 'a', "-", key::kEnter, "+", key::kEnter, "g", key::kEnter, 'n', 'y'},
         "a-b+|c"},
        {"Esc stops replacing", "a-b-c", {kQ, 'a', "-", key::kEnter, "+", key::kEnter, "g", key::kEnter, 'y', key::kEsc},
         "a+b-|c"},
        {"ignore case in replace", "A-a", {kQ, 'a', "a", key::kEnter, "xy", key::kEnter, "gnu", key::kEnter}, "xy-xy|"},
        {"replace by nothing", "a--b", {kQ, 'a', "-", key::kEnter, key::kEnter, "gn", key::kEnter}, "a|b"},
        {"replace repeated", "a-b-c", {kQ, 'a', "-", key::kEnter, "+", key::kEnter, "n", key::kEnter, Ctrl('L')},
         "a+b+|c"},
        {"replace backwards", "a-b-c", {key::kEnd, kQ, 'a', "-", key::kEnter, "=", key::kEnter, "gnb", key::kEnter},
         "a|=b=c"},
    });
}

// Find and replace texts take what a UTF-8 terminal types; a CP437 text cannot
// hold a character code page 437 lacks, so a search for one finds nothing there.
TEST(EditorKeys, FindAndReplaceCharactersBeyondCp437) {
    // The search text is typed with code points. In a UTF-8 text 漢 matches by its UTF-8 bytes, and
    // the cursor lands after the first 漢, inside "漢字". In the CP437 texts é is searched as byte
    // 82h. The euro sign, which code page 437 lacks, does not match the text's '?' characters, so
    // the cursor stays at the start.
    RunCases({
        {"find a CJK character", "ab \xE6\xBC\xA2\xE5\xAD\x97 \xE6\xBC\xA2", {key::kRight, kQ, 'f', Typed{"\u6f22"}, key::kEnter, key::kEnter},
         "ab \xE6\xBC\xA2|\xE5\xAD\x97 \xE6\xBC\xA2"},
        {"find it again", "ab \xE6\xBC\xA2\xE5\xAD\x97 \xE6\xBC\xA2",
         {kQ, 'f', Typed{"\u6f22"}, key::kEnter, key::kEnter, Ctrl('L')}, "ab \xE6\xBC\xA2\xE5\xAD\x97 \xE6\xBC\xA2|"},
        {"find the euro sign, ignoring ASCII case", "5 EUR, 5 \xE2\x82\xAC",
         {kQ, 'f', Typed{"5 \u20ac"}, key::kEnter, "u", key::kEnter}, "5 EUR, 5 \xE2\x82\xAC|"},
        {"replace a dash by quotes", "a \xE2\x80\x94 b \xE2\x80\x94 c",
         {kQ, 'a', Typed{"\u2014"}, key::kEnter, Typed{"\u201c\u201d"}, key::kEnter, "gn", key::kEnter},
         "a \xE2\x80\x9C\xE2\x80\x9D b \xE2\x80\x9C\xE2\x80\x9D| c"},
        {"CP437 text: a letter it has is found as its byte", "caf\x82!", {kQ, 'f', Typed{"\u00e9"}, key::kEnter, key::kEnter},
         "caf\x82|!"},
        {"CP437 text: the euro sign is no question mark", "why? 5 ?", {kQ, 'f', Typed{"\u20ac"}, key::kEnter, key::kEnter},
         "|why? 5 ?"},
        {"CP437 text: a replacement it lacks goes in as '?'", "a-b", {kQ, 'a', "-", key::kEnter, Typed{"\u20ac"}, key::kEnter, "gn", key::kEnter},
         "a?|b"},
    });
    // A separate run collects the message. The euro sign shows in it as "?", because messages are
    // CP437, while the search itself found nothing.
    EditorHarness h;
    h.editor.SetText("why?");
    Play(h, {kQ, 'f', Typed{"\u20ac"}, key::kEnter, key::kEnter});
    h.Finish();
    EXPECT_EQ(h.messages, std::vector<std::string>{"|\"?\" Not Found.|"}) << "messages are CP437";
}

// Without the u option the search is case-sensitive, so "One" misses "one". The cursor stays after
// 'o' and exactly one message is reported.
TEST(EditorKeys, NotFoundSaysSoAndStays) {
    EditorHarness h;
    h.editor.SetText("one two");
    Play(h, {key::kRight, kQ, 'f', "One", key::kEnter, key::kEnter});
    h.Finish();
    EXPECT_EQ(h.WithCursor(), "o|ne two");
    EXPECT_EQ(h.messages, std::vector<std::string>{"|\"One\" Not Found.|"});
}

// Ctrl-U undoes one change at a time. A run of typed characters is one change, and Enter starts a
// new one. A block move, a replace-all, and a word wrap together with the typing that caused it
// each undo as one change. With nothing to undo, Ctrl-U changes nothing and the cursor stays put.
TEST(EditorKeys, Undo) {
    RunCases({
        {"typing is one change", "z", {"hello", Ctrl('U')}, "|z"},
        {"each line typed separately", "", {"ab", key::kEnter, "cd", Ctrl('U')}, "ab\n|"},
        {"enter", "abcd", {key::kRight, key::kEnter, Ctrl('U')}, "a|bcd"},
        {"a join", "ab\ncd", {key::kDown, key::kBackspace, Ctrl('U')}, "ab\n|cd"},
        {"delete line", "a\nb\nc", {key::kDown, Ctrl('Y'), Ctrl('U')}, "a\n|b\nc"},
        {"a block move at once", "one\ntwo\n", {kK, 'b', key::kDown, kK, 'k', key::kCtrlPgDn, kK, 'v', Ctrl('U')},
         "one\ntwo\n|"},
        {"replace all at once", "a-b-c", {kQ, 'a', "-", key::kEnter, "+", key::kEnter, "gn", key::kEnter, Ctrl('U')},
         "|a-b-c"},
        {"wrap and the word", "", {"hello wor", Ctrl('U')}, "|"},
        {"nothing to undo", "ab", {Ctrl('U'), key::kRight}, "a|b"},
    });
}

// The text is 150 letters cycling a to z. 120 Del presses followed by 120 Ctrl-U restore the exact
// bytes, and Modified turns false again because the text is back to what was loaded. The same
// harness is then run again: each Finish pushes another F2, and the text and undo history stay
// between runs, so the later x and its undo toggle Modified.
TEST(EditorKeys, UndoGoesBackAHundredChangesAndKnowsTheSavedText) {
    EditorHarness h;
    std::string text;
    for (int i = 0; i < 150; ++i) text += static_cast<char>('a' + i % 26);
    h.editor.SetText(text);
    std::vector<Step> steps;
    for (int i = 0; i < 120; ++i) steps.push_back(key::kDel);
    for (int i = 0; i < 120; ++i) steps.push_back(Ctrl('U'));
    Play(h, steps);
    h.Finish();
    EXPECT_EQ(h.editor.Bytes(), text);
    EXPECT_FALSE(h.editor.Modified());

    Play(h, {"x"});
    h.Finish();
    EXPECT_TRUE(h.editor.Modified());
    Play(h, {Ctrl('U')});
    h.Finish();
    EXPECT_FALSE(h.editor.Modified());
}

// The harness registers command 35 for F2 and Ctrl-K Ctrl-S, and 36 and 37 for their keys. The
// cases show that a second key given as a plain letter of either case works like its Ctrl code.
// Esc ends the run with kEditorQuit, even after typing.
TEST(EditorKeys, AddedCommandsAndQuit) {
    struct Case {
        std::vector<Step> keys;
        int command;
    } cases[] = {
        {{Ctrl('K'), Ctrl('S')}, 35}, {{Ctrl('K'), 's'}, 35},         {{key::kCtrlF1 + 1}, 36},
        {{Ctrl('K'), 'X'}, 36},       {{key::kAltF1 + 1}, 37},        {{Ctrl('K'), Ctrl('Q')}, 37},
        {{key::kEsc}, kEditorQuit},   {{"ab", key::kEsc}, kEditorQuit},
    };
    // Run is called directly with no F2 pushed, so each script has to end the run itself.
    for (const Case& c : cases) {
        EditorHarness h;
        Play(h, c.keys);
        EXPECT_EQ(h.editor.Run(), c.command);
    }
}

}  // namespace
}  // namespace wyn::test
