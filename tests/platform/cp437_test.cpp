/*
 * Checks the CP437 tables and UTF-8 helpers: the upper half against the system iconv when it
 * exists, the control-range glyphs, a round trip of every byte but zero, UTF-8 to CP437 with its
 * '?' fallbacks, DecodeUtf8 on an incomplete sequence, and the text-stream conversion that keeps
 * line controls.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace wyn {
namespace WYN_FILE_LOCAL {

// Runs iconv over the bytes 80h-FFh and returns its UTF-8 output, or nothing
// when iconv is not there.
bool IconvUpperHalf(std::string* utf8) {
    // Both files live in the test temp directory and are quoted for the shell so the command below
    // can redirect into them.
    const std::string dir = testing::TempDir();
    const std::string in = dir + "/cp437_upper.bin";
    const std::string out = dir + "/cp437_upper.utf8";
    {
        std::ofstream f(in, std::ios::binary);
        for (int b = 0x80; b < 0x100; ++b) f.put(static_cast<char>(b));
    }
    // stderr is thrown away, and any nonzero exit, including iconv not knowing CP437, makes the
    // helper return false.
    const std::string cmd = "iconv -f CP437 -t UTF-8 '" + in + "' > '" + out + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return false;
    std::ifstream f(out, std::ios::binary);
    utf8->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    std::remove(in.c_str());
    std::remove(out.c_str());
    return true;
}

TEST(Cp437, UpperHalfMatchesIconv) {
    // A missing iconv skips the test; an iconv without CP437 fails it through the assertion below.
    if (std::system("command -v iconv >/dev/null 2>&1") != 0) GTEST_SKIP() << "iconv is not installed";
    std::string expected;
    ASSERT_TRUE(IconvUpperHalf(&expected)) << "iconv does not know CP437";
    std::string ours;
    for (int b = 0x80; b < 0x100; ++b) AppendCp437AsUtf8(ours, static_cast<uint8_t>(b));
    // Equal byte counts are checked first so the walk below cannot run past the end of expected.
    ASSERT_EQ(ours.size(), expected.size());
    // Compare glyph by glyph so a failure names the byte.
    std::string_view e = expected;
    for (int b = 0x80; b < 0x100; ++b) {
        char32_t cp = 0;
        // DecodeUtf8 returns the length of the next sequence, and 0 for an incomplete one, which
        // the assertion turns into a stop.
        size_t n = DecodeUtf8(e, &cp);
        ASSERT_GT(n, 0u);
        EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(b)), cp) << "byte " << std::hex << b;
        e.remove_prefix(n);
    }
}

TEST(Cp437, ControlRangeShowsClassicGlyphs) {
    EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
    EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');
    EXPECT_EQ(Cp437ToUnicode(0x0D), U'\u266A');
    EXPECT_EQ(Cp437ToUnicode(0x10), U'\u25BA');
    EXPECT_EQ(Cp437ToUnicode(0x1B), U'\u2190');
    EXPECT_EQ(Cp437ToUnicode(0x1F), U'\u25BC');
    EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');
    EXPECT_EQ(Cp437ToUtf8("A\x01\xC9\xCD\xBB"), "A\u263A\u2554\u2550\u2557");
}

TEST(Cp437, EveryByteButBlankRoundTrips) {
    // Byte 0 is left out because it shows as a blank, and a blank converts back to 20h.
    for (int b = 1; b < 0x100; ++b) {
        std::string utf8;
        AppendCp437AsUtf8(utf8, static_cast<uint8_t>(b));
        EXPECT_EQ(Utf8ToCp437(utf8), std::string(1, static_cast<char>(b))) << "byte " << std::hex << b;
    }
}

TEST(Cp437, DecodingUtf8) {
    struct Case {
        const char* utf8;
        const char* cp437;
    } cases[] = {
        {"plain", "plain"},
        {"\r\n\t", "\r\n\t"},
        {"\x7F", "\x7F"},
        {"Gr\u00FC\u00DFe", "Gr\x81\xE1" "e"},
        {"\u03B2\u03BC", "\xE1\xE6"},       // look-alikes
        {"\u20AC \u4E2D", "? ?"},          // not in the code page
        {"\U0001F600", "?"},               // outside the BMP
        {"a\xC3", "a?"},                   // cut off
        {"\xC3(", "?("},                   // broken continuation
        {"\xC0\xAF", "??"},                // overlong form
        {"\xED\xA0\x80", "?"},             // surrogate
        {"\xFF", "?"},
    };
    // Look-alikes map to the glyph of the same shape; characters the page lacks and malformed
    // input become '?', two for the overlong pair but one for the surrogate.
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, DecodeUtf8AsksForMoreOnAPrefix) {
    char32_t cp = 0;
    // Two bytes of a three-byte sequence give 0, leaving the caller to supply more; the whole
    // sequence reports 3 and sets cp.
    EXPECT_EQ(DecodeUtf8("\xE2\x94", &cp), 0u);
    EXPECT_EQ(DecodeUtf8("\xE2\x94\x80", &cp), 3u);
    EXPECT_EQ(cp, U'\u2500');
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {
TEST(Cp437Text, StreamKeepsLineControlsAndShowsOtherControlsAsGlyphs) {
    // Newline, carriage return, tab and backspace pass through as bytes, while 01h and FEh become
    // the UTF-8 of their glyphs.
    EXPECT_EQ(Cp437TextToUtf8("a\nb\r\t\b\x01\xFE"), "a\nb\r\t\b\xE2\x98\xBA\xE2\x96\xA0");
}
}  // namespace
}  // namespace wyn
