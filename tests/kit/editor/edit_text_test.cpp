/*
 * Tests EditText, which holds text as lines, each with its own line end, and writes it back. A set
 * of awkward files must come back byte for byte through Assign, Serialize and Pieces, both read
 * directly and after edits made elsewhere through the editor harness. Runs that were never edited
 * stay as long pieces. Replace and Extract undo each other, and MovedPos maps places across a
 * replacement.
 */
#include "kit/editor/edit_text.h"

#include <gtest/gtest.h>

#include "tests/kit/editor/editor_fixture.h"

namespace wyn::test {
namespace WYN_FILE_LOCAL {

// Concatenates the pieces so they can be compared with the original file bytes.
std::string Joined(const std::vector<std::string_view>& pieces) {
    std::string out;
    for (std::string_view p : pieces) out += p;
    return out;
}

// Each case is a line-end or byte oddity that a round trip could easily lose: a missing final end,
// Ctrl-Z, NUL, a lone CR.
const std::vector<std::pair<const char*, std::string>> kFiles = {
    {"LF", "one\ntwo\n"},
    {"CR LF", "one\r\ntwo\r\n"},
    {"mixed", "a\r\nb\nc\rd\r\n"},
    {"no final end", "one\ntwo"},
    {"Ctrl-Z after DOS text", "dos\r\ntext\r\n\x1A"},
    {"Ctrl-Z inside", "a\x1A" "b\n"},
    {"high bytes and NUL", std::string("\x80\xFF\x00z\n\xB0\xDB", 7)},
    {"empty", ""},
    {"only ends", "\n\n\r\n"},
    {"lone CR", "\r"},
    {"CR before CR LF", "a\r\r\nb"},
};

TEST(EditText, WritesBackExactlyWhatItRead) {
    for (const auto& [what, bytes] : kFiles) {
        EditText t;
        t.Assign(bytes);
        EXPECT_EQ(t.Serialize(), bytes) << what;
        EXPECT_EQ(Joined(t.Pieces()), bytes) << what;
        EXPECT_EQ(t.SerializedSize(), bytes.size()) << what;
        EXPECT_EQ(EditText::LinesIn(bytes), t.LineCount()) << what;
    }
}

TEST(EditText, UntouchedBytesSurviveEditsElsewhere) {
    for (const auto& [what, bytes] : kFiles) {
        EditorHarness h;
        h.editor.SetText(bytes);
        // Typed and taken out again, at the start and at the end of the text.
        Play(h, {"xy", key::kBackspace, key::kBackspace, key::kCtrlPgDn, key::kEnter, key::kBackspace});
        h.Finish();
        EXPECT_EQ(h.editor.Bytes(), bytes) << what;
        EXPECT_EQ(Joined(h.editor.Text().Pieces()), bytes) << what;
    }
}

TEST(EditText, PiecesAreLongRunsOfTheLoadedBytes) {
    EditorHarness h;
    std::string text;
    for (int i = 0; i < 100; ++i) text += "line " + std::to_string(i) + "\r\n";
    h.editor.SetText(text);
    Play(h, {"X", key::kDown, key::kDown, key::kEnter});
    h.Finish();
    const std::vector<std::string_view> pieces = h.editor.Text().Pieces();
    std::string expect = "X";
    expect.append(text, 0, 17);
    expect += "\r\n";
    expect.append(text, 17);
    EXPECT_EQ(Joined(pieces), expect);
    // The changed first line, one untouched line, two changed ones, then one run to the end.
    EXPECT_LE(pieces.size(), 8u);
    EXPECT_EQ(pieces.back().size(), text.size() - text.find("line 3"));
}

TEST(EditText, LinesAndTheirEnds) {
    EditText t;
    t.Assign("a\r\nb\nc");
    ASSERT_EQ(t.LineCount(), 3);
    EXPECT_EQ(t.End(0), LineEnd::CrLf);
    EXPECT_EQ(t.End(1), LineEnd::Lf);
    EXPECT_EQ(t.End(2), LineEnd::None);
    EXPECT_EQ(t.DefaultEnd(), LineEnd::CrLf);
    t.Assign("x\x1A");
    EXPECT_TRUE(t.EofMark());
    EXPECT_EQ(t.Text(0), "x");
}

TEST(EditText, ReplaceAndExtractAreInverse) {
    EditText t;
    t.Assign("one\r\ntwo\nthree");
    const TextPos a{0, 1}, b{2, 2};
    const TextPiece taken = t.Extract(a, b);
    TextPiece put;
    put.parts = {"X", "Y"};
    put.ends = {LineEnd::Lf};
    const TextPos end = t.Replace(a, b, put);
    EXPECT_EQ(t.Serialize(), "oX\nYree");
    EXPECT_EQ(end, (TextPos{1, 1}));
    t.Replace(a, end, taken);
    EXPECT_EQ(t.Serialize(), "one\r\ntwo\nthree");
}

TEST(EditText, PlacesFollowAReplacement) {
    // Places before a stay, places inside [a,b) fall to a, and b goes to newEnd. {3,4} on b's line
    // moves by 4-1+5 to {1,8}. Later lines move up 2: {5,4} becomes {3,4}.
    const TextPos a{1, 2}, b{3, 1}, newEnd{1, 5};
    EXPECT_EQ(MovedPos({0, 9}, a, b, newEnd), (TextPos{0, 9}));
    EXPECT_EQ(MovedPos({1, 1}, a, b, newEnd), (TextPos{1, 1}));
    EXPECT_EQ(MovedPos({2, 0}, a, b, newEnd), a);
    EXPECT_EQ(MovedPos({3, 1}, a, b, newEnd), newEnd);
    EXPECT_EQ(MovedPos({3, 4}, a, b, newEnd), (TextPos{1, 8}));
    EXPECT_EQ(MovedPos({5, 4}, a, b, newEnd), (TextPos{3, 4}));
}

}  // namespace
}  // namespace wyn::test
