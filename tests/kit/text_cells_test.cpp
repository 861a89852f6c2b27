#include "kit/text_cells.h"

#include <gtest/gtest.h>

namespace wyn {
namespace {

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
    } want[] = {
        {'a', 0, 0, 1},         {0x3F, U'€', 1, 3},       {0x3F, U'漢', 4, 3}, {' ', kWideTail, 4, 0},
        {0x3F, U'😀', 7, 4},    {' ', kWideTail, 7, 0},   {0x01, 0, 11, 1},    {0xFF, 0, 12, 1},
        {'e', 0, 13, 3},  // the combining acute accent joins the cell before it
    };
    ASSERT_EQ(cells.size(), std::size(want));
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].ch, want[i].ch);
        EXPECT_EQ(cells[i].uc, want[i].uc);
        EXPECT_EQ(cells[i].at, want[i].at);
        EXPECT_EQ(cells[i].len, want[i].len);
    }
    // CP437: a cell per byte, whatever the bytes.
    const std::vector<TextCell> bytes = DecodeCells(line, TextEncoding::Cp437);
    ASSERT_EQ(bytes.size(), line.size());
    for (size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i].uc, 0u);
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

}  // namespace
}  // namespace wyn
