#include "kit/text_cells.h"

#include <gtest/gtest.h>

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(TextCells, DetectsUtf8OnlyWhenValidWithAMultiByteCharacter) {
    struct Case {
        std::string bytes;
        bool complete;
        TextEncoding want;
    } cases[] = {
        {"plain ASCII\r\n", true, TextEncoding::Cp437},
        {"", true, TextEncoding::Cp437},
        {"caf\xC3\xA9", true, TextEncoding::Utf8},
        {"caf\x82 na\x8Bve", true, TextEncoding::Cp437},            // CP437 accents
        {"\xC9\xCD\xBB box \xBA", true, TextEncoding::Cp437},        // CP437 frame glyphs
        {"caf\xC3\xA9 and a stray \xFF", true, TextEncoding::Cp437},
        {"\xC0\xAF overlong", true, TextEncoding::Cp437},
        {"\xED\xA0\x80 surrogate", true, TextEncoding::Cp437},
        {"\xEF\xBF\xBD replacement", true, TextEncoding::Utf8},
        {"caf\xC3\xA9 cut \xE2\x82", false, TextEncoding::Utf8},  // the sample ends inside a character
        {"caf\xC3\xA9 cut \xE2\x82", true, TextEncoding::Cp437},  // the file does
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectEncoding(c.bytes, c.complete), c.want) << testing::PrintToString(c.bytes) << c.complete;
    // Lines read whole or cut at their length limit.
    EXPECT_EQ(DetectEncoding(std::vector<std::string>{"plain", "cut \xE2\x82", "caf\xC3\xA9"}), TextEncoding::Utf8);
    EXPECT_EQ(DetectEncoding(std::vector<std::string>{"caf\xC3\xA9", "\x82"}), TextEncoding::Cp437);
    EXPECT_EQ(DetectEncoding(std::vector<std::string>{"plain", ""}), TextEncoding::Cp437);
}

TEST(TextCells, Utf8CharactersTakeTheirCellsAndInvalidBytesShowAsCp437) {
    const std::string line = "a\xE2\x82\xAC\xE6\xBC\xA2\xF0\x9F\x98\x80\x01\xFF" "e\xCC\x81";
    const std::vector<TextCell> cells = DecodeCells(line, TextEncoding::Utf8);
    struct Want {
        uint8_t ch;
        char32_t uc;
        uint32_t at, len;
        char32_t mark = 0;
    } want[] = {
        {'a', 0, 0, 1},         {0x3F, U'€', 1, 3},       {0x3F, U'漢', 4, 3}, {' ', kWideTail, 4, 0},
        {0x3F, U'😀', 7, 4},    {' ', kWideTail, 7, 0},   {0x01, 0, 11, 1},    {0xFF, 0, 12, 1},
        {'e', 0, 13, 3, 0x301},  // the combining acute accent is drawn over the cell before it
    };
    ASSERT_EQ(cells.size(), std::size(want));
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].ch, want[i].ch);
        EXPECT_EQ(cells[i].uc, want[i].uc);
        EXPECT_EQ(cells[i].at, want[i].at);
        EXPECT_EQ(cells[i].len, want[i].len);
        EXPECT_EQ(cells[i].marks[0], want[i].mark);
    }
    // CP437: a cell per byte, whatever the bytes.
    const std::vector<TextCell> bytes = DecodeCells(line, TextEncoding::Cp437);
    ASSERT_EQ(bytes.size(), line.size());
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i].uc, 0u);
}

// Characters of no width: marks go over the cell before them (a wide
// character's left half, a blank when the line starts with one); invisible
// format characters such as a byte-order mark are never drawn.
TEST(TextCells, MarksJoinTheirCellAndFormatCharactersAreNotDrawn) {
    struct Case {
        const char* what;
        std::string line;
        std::string shown;  // the cells as the terminal gets them
        size_t cells;
    } cases[] = {
        {"one mark", "e\xCC\x81t\xC3\xA9", "e\xCC\x81t\xC3\xA9", 3},
        {"two marks", "e\xCC\xA3\xCC\x82!", "e\xCC\xA3\xCC\x82!", 2},
        {"a third mark is not drawn", "a\xCC\x81\xCC\x82\xCC\x83", "a\xCC\x81\xCC\x82", 1},
        {"over a wide character", "\xE6\xBC\xA2\xCC\x81x", "\xE6\xBC\xA2\xCC\x81x", 3},
        {"a mark first", "\xCC\x81" "a", " \xCC\x81" "a", 2},
        {"a byte-order mark first", "\xEF\xBB\xBFhello", "hello", 5},
        {"a byte-order mark alone", "\xEF\xBB\xBF", "", 0},
        {"a zero-width joiner between", "a\xE2\x80\x8D" "b", "ab", 2},
    };
    for (const Case& c : cases) {
        const std::vector<TextCell> cells = DecodeCells(c.line, TextEncoding::Utf8);
        EXPECT_EQ(cells.size(), c.cells) << c.what;
        VideoModel v;
        WriteCells(v, 1, 1, cells, 0, 10, 0x07);
        std::string shown = v.RowUtf8(1, 1, 10);
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(shown, c.shown) << c.what;
        // Every byte belongs to a cell or was left out at the start, so a search sees them all.
        size_t bytes = 0;
        for (const TextCell& t : cells) bytes += t.len;
        EXPECT_EQ(bytes + (c.line.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0), c.line.size()) << c.what;
    }
}

TEST(TextCells, ACutOffSequenceAtTheEndIsLeftOut) {
    struct Case {
        std::string line, want;
    } cases[] = {
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"caf\xC3", "caf"},
        {"\xE6\xBC\xA2\xE6\xBC", "\xE6\xBC\xA2"},
        {"x\xF0\x9F\x98", "x"},
        {"a stray \x82", "a stray \x82"},  // a byte no sequence starts with stays
        {"\xFF", "\xFF"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutCutSequence(c.line), c.want) << testing::PrintToString(c.line);
}

TEST(TextCells, TabStopsCountCellsAndTheLimitNeverSplitsACharacter) {
    struct Case {
        std::string line;
        TextEncoding enc;
        size_t max;
        std::string want;
    } cases[] = {
        {"\xC3\xA9\tx", TextEncoding::Utf8, 255, "\xC3\xA9       x"},
        {"\xC3\xA9\tx", TextEncoding::Cp437, 255, "\xC3\xA9      x"},
        {"\xE6\xBC\xA2\tx", TextEncoding::Utf8, 255, "\xE6\xBC\xA2      x"},
        {"ab\xE6\xBC\xA2", TextEncoding::Utf8, 3, "ab"},
        {"ab\xE6\xBC\xA2", TextEncoding::Utf8, 4, "ab\xE6\xBC\xA2"},
        {"a\t", TextEncoding::Utf8, 4, "a   "},
        {"e\xCC\x81\tx", TextEncoding::Utf8, 255, "e\xCC\x81       x"},  // a mark takes no column
        {"\xEF\xBB\xBF" "ab\tx", TextEncoding::Utf8, 3, "ab "},        // nor does a byte-order mark
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandTabsIn(c.line, 8, c.enc, c.max), c.want) << testing::PrintToString(c.line);
}

// Typed text arrives as UTF-8; a CP437 text holds it as CP437 bytes, or cannot.
TEST(TextCells, TypedTextAsEachEncodingHoldsIt) {
    struct Case {
        std::string typed;
        std::optional<std::string> utf8Search, cp437Search;
        std::string cp437Typed;
    } cases[] = {
        {"CAF\u00c9", "CAF\xC3\x89", "CAF\x90", "CAF\x90"},
        {"why?", "why?", "why?", "why?"},
        {"5 \u20ac", "5 \xE2\x82\xAC", std::nullopt, "5 ?"},
        {"\u6f22\u5b57", "\xE6\xBC\xA2\xE5\xAD\x97", std::nullopt, "??"},
        {"\u2193 \u2592", "\xE2\x86\x93 \xE2\x96\x92", "\x19 \xB1", "\x19 \xB1"},  // as CP437 shows them
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchBytes(c.typed, TextEncoding::Utf8), c.utf8Search) << c.typed;
        EXPECT_EQ(SearchBytes(c.typed, TextEncoding::Cp437), c.cp437Search) << c.typed;
        EXPECT_EQ(TypedBytes(c.typed, TextEncoding::Utf8), c.typed) << c.typed;
        EXPECT_EQ(TypedBytes(c.typed, TextEncoding::Cp437), c.cp437Typed) << c.typed;
    }
}

// A long path keeps its drive and its end around "…", counted in cells.
TEST(TextCells, APathCutToItsCellsKeepsTheDriveAndTheEnd) {
    struct Case {
        const char* path;
        size_t cells;
        const char* shown;
    };
    const Case cases[] = {
        {"C:\\SHORT\\", 28, "C:\\SHORT\\"},
        {"C:\\abcdefghij\\klmnopqrst", 12, "C:\\\u2026mnopqrst"},
        {"C:\\Ærø notes\\Привет мир.txt", 14, "C:\\\u2026ет мир.txt"},
        // The cut falls on a wide character: its half left is a blank.
        {"C:\\日本語のメモ.txt", 11, "C:\\\u2026 モ.txt"},
        {"C:\\日本語のメモ.txt", 12, "C:\\\u2026メモ.txt"},
        // Too narrow for the cut: as much of the beginning as fits, no half character.
        {"C:\\日本語", 4, "C:\\"},
        {"C:\\abc", 4, "C:\\a"},
    };
    for (const Case& c : cases) {
        const std::string shown = FitPathCells(c.path, c.cells);
        EXPECT_EQ(shown, c.shown) << c.path << " in " << c.cells;
        EXPECT_LE(CellWidth(shown), c.cells) << c.path;
    }
}

}  // namespace
}  // namespace wyn
