/*
 * KeyDecoder turns raw terminal input into TermEvents: keys with a scan byte, an ASCII byte and a
 * code point, plus modifier changes, focus changes, mouse reports and kitty query replies. The
 * tests feed bytes with Feed, either whole or one byte at a time, then call FlushTimeout to settle
 * whatever is still held waiting for more input, then drain the queue with Next. The key table
 * pairs each terminal's bytes for a key with its expected 16-bit code. Every entry is checked
 * alone in both feeding modes, and all entries are also checked run together in one stream.
 * Further tests cover the escape timeout, unknown sequences, the erase character, modifier
 * reporting, kitty shift tracking and SGR mouse reports.
 */
#include "platform/term/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace wyn {
namespace WYN_FILE_LOCAL {

// Feeding one byte at a time makes the decoder hold partial sequences across Feed calls.
// FlushTimeout then settles any held bytes as if the escape timeout had passed, so a trailing lone
// Esc still comes out. The loop ends when Next returns an empty optional.
std::vector<TermEvent> DecodeAll(KeyDecoder& d, std::string_view bytes, bool byteByByte = false) {
    if (byteByByte) {
        for (char c : bytes) d.Feed(std::string_view(&c, 1));
    } else {
        d.Feed(bytes);
    }
    d.FlushTimeout();
    std::vector<TermEvent> out;
    while (auto e = d.Next()) out.push_back(*e);
    return out;
}

// Each call uses a fresh decoder, so no held bytes or shift state carry over between cases. Only
// Key events are kept; modifier, focus and mouse events are dropped.
std::vector<KeyEvent> Keys(std::string_view bytes, bool byteByByte = false) {
    KeyDecoder d;
    std::vector<KeyEvent> keys;
    for (const TermEvent& e : DecodeAll(d, bytes, byteByByte))
        if (e.type == TermEvent::Type::Key) keys.push_back(e.key);
    return keys;
}

// Failure messages show ESC as the word and every other control or non-ASCII byte as \xNN. For
// example, "\x1b[A" prints as "ESC[A" and 0x7F as "\x7F".
std::string Printable(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == 0x1B) out += "ESC";
        else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else out += static_cast<char>(c);
    }
    return out;
}

// terminal and key only label a failing case in the trace. bytes is fed to the decoder, and bios
// is the expected result.
struct KeyCase {
    const char* terminal;
    const char* key;
    std::string bytes;
    uint16_t bios;  // scan << 8 | ascii
};

// Every key the programs have a code for, as xterm/tmux 3.3, the Linux console
// and kitty (flags 1|2|8, with alternate keys) send it.
const KeyCase kKeyCases[] = {
    // xterm and tmux
    {"xterm", "F1", "\x1bOP", 0x3B00},            {"xterm", "F2", "\x1bOQ", 0x3C00},
    {"xterm", "F3", "\x1bOR", 0x3D00},            {"xterm", "F4", "\x1bOS", 0x3E00},
    {"xterm", "F5", "\x1b[15~", 0x3F00},          {"xterm", "F6", "\x1b[17~", 0x4000},
    {"xterm", "F7", "\x1b[18~", 0x4100},          {"xterm", "F8", "\x1b[19~", 0x4200},
    {"xterm", "F9", "\x1b[20~", 0x4300},          {"xterm", "F10", "\x1b[21~", 0x4400},
    {"xterm", "F11", "\x1b[23~", 0x8500},         {"xterm", "F12", "\x1b[24~", 0x8600},
    {"xterm", "S-F1", "\x1b[1;2P", 0x5400},       {"xterm", "S-F3", "\x1b[1;2R", 0x5600},
    {"xterm", "S-F5", "\x1b[15;2~", 0x5800},      {"xterm", "S-F10", "\x1b[21;2~", 0x5D00},
    {"xterm", "S-F11", "\x1b[23;2~", 0x8700},     {"xterm", "S-F12", "\x1b[24;2~", 0x8800},
    {"xterm", "C-F1", "\x1b[1;5P", 0x5E00},       {"xterm", "C-F5", "\x1b[15;5~", 0x6200},
    {"xterm", "C-F10", "\x1b[21;5~", 0x6700},     {"xterm", "C-F11", "\x1b[23;5~", 0x8900},
    {"xterm", "C-F12", "\x1b[24;5~", 0x8A00},     {"xterm", "M-F1", "\x1b[1;3P", 0x6800},
    {"xterm", "M-F5", "\x1b[15;3~", 0x6C00},      {"xterm", "M-F10", "\x1b[21;3~", 0x7100},
    {"xterm", "M-F11", "\x1b[23;3~", 0x8B00},     {"xterm", "M-F12", "\x1b[24;3~", 0x8C00},
    {"xterm", "old S-F1", "\x1bO2P", 0x5400},     {"xterm", "F13", "\x1b[1;2P", 0x5400},
    {"xterm", "M-a", "\x1b" "a", 0x1E00},         {"xterm", "M-A", "\x1b" "A", 0x1E00},
    {"xterm", "M-q", "\x1bq", 0x1000},            {"xterm", "M-p", "\x1bp", 0x1900},
    {"xterm", "M-l", "\x1bl", 0x2600},            {"xterm", "M-z", "\x1bz", 0x2C00},
    {"xterm", "M-m", "\x1bm", 0x3200},            {"xterm", "M-1", "\x1b" "1", 0x7800},
    {"xterm", "M-8", "\x1b" "8", 0x7F00},         {"xterm", "M-9", "\x1b" "9", 0x8000},
    {"xterm", "M-0", "\x1b" "0", 0x8100},         {"xterm", "M--", "\x1b-", 0x8200},
    {"xterm", "M-=", "\x1b=", 0x8300},            {"xterm", "M-Enter", "\x1b\r", 0x1C00},
    {"xterm", "C-PgUp", "\x1b[5;5~", 0x8400},     {"xterm", "C-PgDn", "\x1b[6;5~", 0x7600},
    {"xterm", "C-Home", "\x1b[1;5H", 0x7700},     {"xterm", "C-End", "\x1b[1;5F", 0x7500},
    {"xterm", "C-Left", "\x1b[1;5D", 0x7300},     {"xterm", "C-Right", "\x1b[1;5C", 0x7400},
    {"xterm", "M-Up", "\x1b[1;3A", 0x9800},       {"xterm", "S-Up", "\x1b[1;2A", 0x4800},
    {"xterm", "Ins", "\x1b[2~", 0x5200},          {"xterm", "Del", "\x1b[3~", 0x5300},
    {"xterm", "Home", "\x1b[H", 0x4700},          {"xterm", "End", "\x1b[F", 0x4F00},
    {"tmux", "Home", "\x1b[1~", 0x4700},          {"tmux", "End", "\x1b[4~", 0x4F00},
    {"xterm", "PgUp", "\x1b[5~", 0x4900},         {"xterm", "PgDn", "\x1b[6~", 0x5100},
    {"xterm", "Up", "\x1b[A", 0x4800},            {"xterm", "Down", "\x1b[B", 0x5000},
    {"xterm", "Right", "\x1b[C", 0x4D00},         {"xterm", "Left", "\x1b[D", 0x4B00},
    {"xterm", "app Up", "\x1bOA", 0x4800},        {"xterm", "app Home", "\x1bOH", 0x4700},
    {"xterm", "KP 5", "\x1b[E", 0x4C00},          {"xterm", "S-Tab", "\x1b[Z", 0x0F00},
    {"xterm", "C-\\", "\x1c", 0x2B1C},            {"xterm", "C-BSpace", "\x08", 0x0E7F},
    {"xterm", "BSpace", "\x7f", 0x0E08},          {"xterm", "Enter", "\r", 0x1C0D},
    {"xterm", "Tab", "\t", 0x0F09},               {"xterm", "Esc", "\x1b", 0x011B},
    {"xterm", "C-a", "\x01", 0x1E01},             {"xterm", "C-z", "\x1a", 0x2C1A},
    {"xterm", "C-]", "\x1d", 0x1B1D},             {"xterm", "a", "a", 0x1E61},
    {"xterm", "A", "A", 0x1E41},                  {"xterm", "space", " ", 0x3920},
    {"xterm", "modifyOtherKeys C-a", "\x1b[27;5;97~", 0x1E01},
    {"xterm", "modifyOtherKeys C-Enter", "\x1b[27;5;13~", 0x1C0A},
    {"xterm", "CSI-u M-x", "\x1b[120;3u", 0x2D00},
    // rxvt
    {"rxvt", "F1", "\x1b[11~", 0x3B00},           {"rxvt", "S-F3", "\x1b[25~", 0x5600},
    {"rxvt", "C-F1", "\x1b[11^", 0x5E00},         {"rxvt", "C-PgUp", "\x1b[5^", 0x8400},
    {"rxvt", "S-Ins", "\x1b[2$", 0x5200},         {"rxvt", "S-Up", "\x1b[a", 0x4800},
    {"rxvt", "C-Up", "\x1bOa", 0x8D00},           {"rxvt", "C-Left", "\x1bOd", 0x7300},
    {"rxvt", "M-Up", "\x1b\x1b[A", 0x9800},       {"rxvt", "Home", "\x1b[7~", 0x4700},
    {"rxvt", "KP 3", "\x1bOs", 0x5133},           {"rxvt", "KP Enter", "\x1bOM", 0xE00D},
    {"rxvt", "KP +", "\x1bOk", 0x4E2B},
    // Linux console
    {"linux", "F1", "\x1b[[A", 0x3B00},           {"linux", "F2", "\x1b[[B", 0x3C00},
    {"linux", "F3", "\x1b[[C", 0x3D00},           {"linux", "F4", "\x1b[[D", 0x3E00},
    {"linux", "F5", "\x1b[[E", 0x3F00},           {"linux", "F6", "\x1b[17~", 0x4000},
    {"linux", "F10", "\x1b[21~", 0x4400},         {"linux", "F11", "\x1b[23~", 0x8500},
    {"linux", "F12", "\x1b[24~", 0x8600},         {"linux", "S-F3", "\x1b[25~", 0x5600},
    {"linux", "S-F4", "\x1b[26~", 0x5700},        {"linux", "S-F5", "\x1b[28~", 0x5800},
    {"linux", "S-F6", "\x1b[29~", 0x5900},        {"linux", "S-F7", "\x1b[31~", 0x5A00},
    {"linux", "S-F8", "\x1b[32~", 0x5B00},        {"linux", "S-F9", "\x1b[33~", 0x5C00},
    {"linux", "S-F10", "\x1b[34~", 0x5D00},       {"linux", "M-a", "\x1b" "a", 0x1E00},
    {"linux", "M-1", "\x1b" "1", 0x7800},         {"linux", "M--", "\x1b-", 0x8200},
    {"linux", "Home", "\x1b[1~", 0x4700},         {"linux", "End", "\x1b[4~", 0x4F00},
    {"linux", "Ins", "\x1b[2~", 0x5200},          {"linux", "Del", "\x1b[3~", 0x5300},
    {"linux", "PgUp", "\x1b[5~", 0x4900},         {"linux", "KP 5", "\x1b[G", 0x4C00},
    {"linux", "BSpace", "\x7f", 0x0E08},          {"linux", "C-\\", "\x1c", 0x2B1C},
    // kitty keyboard protocol
    {"kitty", "F1", "\x1b[P", 0x3B00},            {"kitty", "F2", "\x1b[Q", 0x3C00},
    {"kitty", "F3", "\x1b[13~", 0x3D00},          {"kitty", "F4", "\x1b[S", 0x3E00},
    {"kitty", "F5", "\x1b[15~", 0x3F00},          {"kitty", "F11", "\x1b[23~", 0x8500},
    {"kitty", "F12", "\x1b[24~", 0x8600},         {"kitty", "S-F1", "\x1b[1;2P", 0x5400},
    {"kitty", "S-F5", "\x1b[15;2~", 0x5800},      {"kitty", "S-F11", "\x1b[23;2~", 0x8700},
    {"kitty", "C-F5", "\x1b[15;5~", 0x6200},      {"kitty", "C-F12", "\x1b[24;5~", 0x8A00},
    {"kitty", "M-F5", "\x1b[15;3~", 0x6C00},      {"kitty", "M-F12", "\x1b[24;3~", 0x8C00},
    {"kitty", "F13", "\x1b[57376u", 0x5400},      {"kitty", "a", "\x1b[97u", 0x1E61},
    {"kitty", "S-a", "\x1b[97:65;2u", 0x1E41},    {"kitty", "S-1 (no alternate)", "\x1b[49;2u", 0x0221},
    {"kitty", "caps a", "\x1b[97;65u", 0x1E41},   {"kitty", "C-a", "\x1b[97;5u", 0x1E01},
    {"kitty", "M-a", "\x1b[97;3u", 0x1E00},       {"kitty", "M-S-a", "\x1b[97:65;4u", 0x1E00},
    {"kitty", "M-1", "\x1b[49;3u", 0x7800},       {"kitty", "M-9", "\x1b[57;3u", 0x8000},
    {"kitty", "M-0", "\x1b[48;3u", 0x8100},       {"kitty", "M--", "\x1b[45;3u", 0x8200},
    {"kitty", "M-=", "\x1b[61;3u", 0x8300},       {"kitty", "C-PgUp", "\x1b[5;5~", 0x8400},
    {"kitty", "C-PgDn", "\x1b[6;5~", 0x7600},     {"kitty", "C-Home", "\x1b[1;5H", 0x7700},
    {"kitty", "C-End", "\x1b[1;5F", 0x7500},      {"kitty", "C-Left", "\x1b[1;5D", 0x7300},
    {"kitty", "C-Right", "\x1b[1;5C", 0x7400},    {"kitty", "Ins", "\x1b[2~", 0x5200},
    {"kitty", "Del", "\x1b[3~", 0x5300},          {"kitty", "S-Tab", "\x1b[9;2u", 0x0F00},
    {"kitty", "C-\\", "\x1b[92;5u", 0x2B1C},      {"kitty", "C-BSpace", "\x1b[127;5u", 0x0E7F},
    {"kitty", "BSpace", "\x1b[127u", 0x0E08},     {"kitty", "Enter", "\x1b[13u", 0x1C0D},
    {"kitty", "Tab", "\x1b[9u", 0x0F09},          {"kitty", "Esc", "\x1b[27u", 0x011B},
    {"kitty", "repeat a", "\x1b[97;1:2u", 0x1E61}, {"kitty", "KP 5 num", "\x1b[57404;129u", 0x4C35},
    {"kitty", "KP Home", "\x1b[57423u", 0x4700},  {"kitty", "KP Enter", "\x1b[57414u", 0xE00D},
    {"kitty", "e acute", "\x1b[233u", 0x0082},
    // Characters typed as UTF-8 arrive as CP437.
    {"utf-8", "e acute", "\xc3\xa9", 0x0082},     {"utf-8", "box", "\xe2\x95\x94", 0x00C9},
    {"utf-8", "euro", "\xe2\x82\xac", 0x003F},
};

TEST(KeyDecoder, EveryKeyInEveryForm) {
    for (const KeyCase& c : kKeyCases) {
        for (bool split : {false, true}) {
            // The split pass catches a sequence that decodes correctly only when it arrives
            // complete in one Feed.
            std::vector<KeyEvent> keys = Keys(c.bytes, split);
            SCOPED_TRACE(std::string(c.terminal) + " " + c.key + " " + Printable(c.bytes) +
                         (split ? " byte by byte" : ""));
            // Exactly one key is required, so a sequence must neither be lost nor split into
            // several keys.
            ASSERT_EQ(keys.size(), 1u);
            // The event's scan and ascii bytes are recombined into the same 16-bit form as the
            // table value before comparing.
            EXPECT_EQ(keys[0].scan << 8 | keys[0].ascii, c.bios)
                << std::hex << "got " << (keys[0].scan << 8 | keys[0].ascii) << " want " << c.bios;
        }
    }
}

// A key that types a character carries it whole; its byte is CP437, '?' where
// code page 437 has no such character or only a control code for it.
TEST(KeyDecoder, TypedCharactersCarryTheirCodePoint) {
    struct Case {
        const char* what;
        std::string bytes;
        uint16_t bios;
        // uc is the code point the key carries. It is 0 for keys that type no character, such as
        // Enter, Tab, Ctrl and Alt letters and function keys.
        char32_t uc;
    } cases[] = {
        {"letter", "a", 0x1E61, U'a'},
        {"space", " ", 0x3920, U' '},
        {"e acute", "\xc3\xa9", 0x0082, U'\u00e9'},
        {"i diaeresis (82h, F11's code)", "\xc3\xaf", 0x008B, U'\u00ef'},
        {"euro", "\xe2\x82\xac", 0x003F, U'\u20ac'},
        {"capital I diaeresis", "\xc3\x8f", 0x003F, U'\u00cf'},
        {"em dash", "\xe2\x80\x94", 0x003F, U'\u2014'},
        {"CJK", "\xe6\xbc\xa2", 0x003F, U'\u6f22'},
        {"emoji", "\xf0\x9f\x98\x80", 0x003F, U'\U0001f600'},
        {"arrow glyph is no Ctrl-Y", "\xe2\x86\x93", 0x003F, U'\u2193'},
        {"house glyph is no Ctrl-Backspace", "\xe2\x8c\x82", 0x003F, U'\u2302'},
        {"kitty euro", "\x1b[8364u", 0x003F, U'\u20ac'},
        {"kitty shifted e acute", "\x1b[233:201;2u", 0x0090, U'\u00c9'},
        {"keypad digit", "\x1bOq", 0x4F31, U'1'},
        {"keypad plus", "\x1b[57413u", 0x4E2B, U'+'},
        {"Enter", "\r", 0x1C0D, 0},
        {"Tab", "\t", 0x0F09, 0},
        {"Ctrl-A", "\x01", 0x1E01, 0},
        {"Alt-A", "\x1b" "a", 0x1E00, 0},
        {"F1", "\x1bOP", 0x3B00, 0},
    };
    for (const Case& c : cases) {
        std::vector<KeyEvent> keys = Keys(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << c.what;
        // The whole KeyEvent is compared, so scan, ascii and code point must all match. The
        // expected event is built by splitting bios into its high byte (scan) and low byte
        // (ascii).
        EXPECT_EQ(keys[0], (KeyEvent{static_cast<uint8_t>(c.bios >> 8), static_cast<uint8_t>(c.bios & 0xFF), c.uc}))
            << c.what << std::hex << ": got " << (keys[0].scan << 8 | keys[0].ascii) << " U+" << static_cast<uint32_t>(keys[0].uc);
    }
}

TEST(KeyDecoder, SequencesInARowAllCome) {
    std::string all;
    for (const KeyCase& c : kKeyCases)
        if (c.bytes != "\x1b") all += c.bytes;  // a lone Esc only ends by the timeout
    // All sequences arrive in one stream. If one sequence swallowed the start of the next or left
    // bytes behind, every later comparison would shift and the final count would differ.
    std::vector<KeyEvent> keys = Keys(all);
    size_t i = 0;
    for (const KeyCase& c : kKeyCases) {
        if (c.bytes == "\x1b") continue;
        ASSERT_LT(i, keys.size());
        EXPECT_EQ(keys[i].scan << 8 | keys[i].ascii, c.bios) << c.terminal << " " << c.key;
        ++i;
    }
    EXPECT_EQ(i, keys.size());
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
    KeyDecoder d;
    d.Feed("\x1b");
    // Pending means bytes are held in case a longer sequence follows, and HasEvent stays false
    // until they are settled. After "[" the bytes are still held; "A" completes the sequence and
    // yields the same code the table gives for Up.
    EXPECT_TRUE(d.Pending());
    EXPECT_FALSE(d.HasEvent());
    d.Feed("[");
    EXPECT_TRUE(d.Pending());
    d.Feed("A");
    EXPECT_FALSE(d.Pending());
    ASSERT_TRUE(d.HasEvent());
    EXPECT_EQ(d.Next()->key, (KeyEvent{0x48, 0}));

    d.Feed("\x1b");
    d.FlushTimeout();
    EXPECT_FALSE(d.Pending());
    // Only FlushTimeout settles a lone Esc, which then becomes the Esc key.
    EXPECT_EQ(d.Next()->key, (KeyEvent{0x01, 0x1B}));
}

TEST(KeyDecoder, TimeoutDecidesHeldBytes) {
    struct Case {
        std::string bytes;
        std::vector<uint16_t> bios;
    } cases[] = {
        {"\x1b\x1b", {0x011B, 0x011B}},  // Esc pressed twice quickly
        {"\x1b[", {0x1A00}},             // Alt-[
        {"\x1bO", {0x1800}},             // Alt-Shift-O
        {"\x1b[1;5", {}},                // cut-off sequence: dropped
        {"\x1b\x1b[", {0x011B, 0x1A00}},
        {"\xe2\x95", {0x003F}},          // cut-off character
    };
    // At the timeout, Esc followed by '[' or 'O' is taken as an Alt key even though those bytes
    // also begin longer sequences, because no more bytes came.
    for (const Case& c : cases) {
        std::vector<KeyEvent> keys = Keys(c.bytes);
        std::vector<uint16_t> got;
        for (const KeyEvent& k : keys) got.push_back(static_cast<uint16_t>(k.scan << 8 | k.ascii));
        EXPECT_EQ(got, c.bios) << Printable(c.bytes);
    }
}

TEST(KeyDecoder, UnknownSequencesVanishWhole) {
    const char* junk[] = {
        "\x1b[99~",          // unknown VT220 key
        "\x1b[?1;2c",        // device attributes reply
        "\x1b[>0;95;0c",     // secondary device attributes
        "\x1b[12;40R",       // cursor position report
        "\x1b[1;2;3;4 q",    // intermediates
        "\x1b[200~",         // paste start
        "\x1b[M !!",         // X10 mouse report
        "\x1b[57358u",       // Caps Lock key itself
        "\x1b[97;1:3u",      // release of a key
        "\x1b[<65;3;4m",     // wheel release
    };
    for (const char* j : junk) {
        // Surrounded by text, only the text comes out.
        std::vector<KeyEvent> keys = Keys(std::string("x") + j + "y");
        // Each junk sequence must be consumed through its final byte. If the decoder stopped
        // early, its tail would come out as extra keys and the count of two would fail.
        ASSERT_EQ(keys.size(), 2u) << Printable(j);
        EXPECT_EQ(keys[0].ascii, 'x');
        EXPECT_EQ(keys[1].ascii, 'y');
    }
}

TEST(KeyDecoder, BrokenSequenceKeepsFollowingKey) {
    // A control byte inside a sequence ends it; the byte itself is the next key.
    std::vector<KeyEvent> keys = Keys("\x1b[1;\r");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], (KeyEvent{0x1C, 0x0D}));
    // Overlong garbage without a final byte does not pile up.
    KeyDecoder d;
    // Two hundred parameter digits with no final byte leave nothing pending. The decoder abandons
    // such a sequence instead of buffering it without bound.
    d.Feed("\x1b[" + std::string(200, '1'));
    EXPECT_FALSE(d.Pending());
}

TEST(KeyDecoder, BackspaceFollowsTheEraseCharacter) {
    // The constructor argument sets the erase character. The byte matching it gets the Backspace
    // scan code with ascii 0x08, and the other byte gets ascii 0x7F, which reverses the default
    // decoder's pairing shown in the key table.
    KeyDecoder d(0x08);
    d.Feed("\x08\x7f");
    EXPECT_EQ(d.Next()->key, (KeyEvent{0x0E, 0x08}));
    EXPECT_EQ(d.Next()->key, (KeyEvent{0x0E, 0x7F}));
}

TEST(KeyDecoder, ModifiersAreReported) {
    KeyDecoder d;
    // In xterm's encoding a modifier parameter of 6 is 1 plus the Shift and Ctrl bits. modsKnown
    // separates an explicit modifier field from a sequence like plain Up that carries none.
    auto events = DecodeAll(d, "\x1b[15;6~");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].mods, kModShift | kModCtrl);
    EXPECT_TRUE(events[0].modsKnown);
    EXPECT_EQ(events[0].name, FunctionKey(5));
    events = DecodeAll(d, "\x1b[A");
    EXPECT_FALSE(events[0].modsKnown);
}

TEST(KeyDecoder, KittyModifierKeysTrackShiftFlags) {
    KeyDecoder d;
    // Kitty events for the modifier keys themselves set and clear HeldShiftFlags. Left and right
    // shift are tracked apart, and a ":3" release clears only that key's flag. The lock flags come
    // from the 64 (caps) and 128 (num) bits of an ordinary key's modifier field.
    struct Step {
        const char* bytes;
        uint8_t flags;
    } steps[] = {
        {"\x1b[57441;2u", kLeftShift},                   // left shift down
        {"\x1b[57442;6u", kLeftShift | kCtrlFlag},       // left ctrl down
        {"\x1b[57441;6:3u", kCtrlFlag},                  // left shift up
        {"\x1b[57447;6u", kCtrlFlag | kRightShift},      // right shift down
        {"\x1b[57449;8u", kCtrlFlag | kRightShift | kAltFlag},  // right alt down
        {"\x1b[57449;8:3u\x1b[57447;5:3u\x1b[57442;5:3u", 0},
        {"\x1b[97;65u", kCapsLock},                      // caps lock shows in the mod field
        {"\x1b[97;129u", kNumLock},
    };
    for (const Step& s : steps) {
        DecodeAll(d, s.bytes);
        EXPECT_EQ(d.HeldShiftFlags(), s.flags) << Printable(s.bytes);
    }
    EXPECT_TRUE(d.KittyActive());
}

TEST(KeyDecoder, KittyModifierEventsAndFocusOut) {
    KeyDecoder d;
    // A modifier key pressed alone yields a Modifiers event and no Key event.
    auto events = DecodeAll(d, "\x1b[57443u");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, TermEvent::Type::Modifiers);
    EXPECT_EQ(events[0].shiftFlags, kAltFlag);
    // A key with its modifier field mends a release that never came.
    DecodeAll(d, "\x1b[97u");
    EXPECT_EQ(d.HeldShiftFlags(), 0);
    DecodeAll(d, "\x1b[57442;5u");
    // When focus leaves while Ctrl is held, the decoder first clears the held flags and reports
    // that as a Modifiers event, then reports FocusOut.
    events = DecodeAll(d, "\x1b[O");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, TermEvent::Type::Modifiers);
    EXPECT_EQ(events[0].shiftFlags, 0);
    EXPECT_EQ(events[1].type, TermEvent::Type::FocusOut);
    events = DecodeAll(d, "\x1b[I");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, TermEvent::Type::FocusIn);
}

TEST(KeyDecoder, KittyQueryReply) {
    KeyDecoder d;
    EXPECT_FALSE(d.KittyActive());
    // The reply to the kitty query turns KittyActive on before any kitty-form key has arrived.
    auto events = DecodeAll(d, "\x1b[?15u");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, TermEvent::Type::KittyReply);
    EXPECT_TRUE(d.KittyActive());
}

TEST(KeyDecoder, SgrMouse) {
    KeyDecoder d;
    // A capital 'M' ends a press or motion report and a lower-case 'm' a release. 0 is the left
    // button, 2 the right, and 32 marks motion. The decoder tracks held buttons itself, so the
    // motion report 34 shows both buttons from the earlier presses, each release drops one, and
    // 35, motion with no button, is a Move with none held.
    auto events = DecodeAll(d, "\x1b[<0;10;5M\x1b[<2;10;5M\x1b[<34;12;6M\x1b[<0;12;6m\x1b[<2;12;6m\x1b[<35;1;1M");
    ASSERT_EQ(events.size(), 6u);
    struct Want {
        MouseEvent::Kind kind;
        uint8_t buttons, changed;
        int col, row;
    } want[] = {
        {MouseEvent::Kind::Press, kMouseLeft, kMouseLeft, 10, 5},
        {MouseEvent::Kind::Press, kMouseLeft | kMouseRight, kMouseRight, 10, 5},
        {MouseEvent::Kind::Move, kMouseLeft | kMouseRight, 0, 12, 6},
        {MouseEvent::Kind::Release, kMouseRight, kMouseLeft, 12, 6},
        {MouseEvent::Kind::Release, 0, kMouseRight, 12, 6},
        {MouseEvent::Kind::Move, 0, 0, 1, 1},
    };
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_EQ(events[i].type, TermEvent::Type::Mouse) << i;
        const MouseEvent& m = events[i].mouse;
        EXPECT_EQ(m.kind, want[i].kind) << i;
        EXPECT_EQ(m.buttons, want[i].buttons) << i;
        // changed names the one button this event pressed or released, and is 0 for moves. Columns
        // and rows are the 1-based values as sent.
        EXPECT_EQ(m.changed, want[i].changed) << i;
        EXPECT_EQ(m.col, want[i].col) << i;
        EXPECT_EQ(m.row, want[i].row) << i;
    }
    // The wheel moves like the arrow keys.
    EXPECT_EQ(Keys("\x1b[<64;1;1M\x1b[<65;1;1M"), (std::vector<KeyEvent>{{0x48, 0}, {0x50, 0}}));
}

}  // namespace
}  // namespace wyn
