#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wyn {

namespace {

// What each byte of the code page shows on a PC screen.
constexpr char16_t kGlyphs[256] = {
    // 00h-0Fh
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    // 10h-1Fh
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 20h-7Fh: ASCII, with the house at 7Fh
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x2302,
    // 80h-8Fh
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 90h-9Fh
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // A0h-AFh
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // B0h-BFh
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // C0h-CFh
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // D0h-DFh
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h-EFh
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // F0h-FFh
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters that are not in the table but look like one of its glyphs.
constexpr std::pair<char16_t, uint8_t> kLookAlikes[] = {
    {0x03B2, 0xE1},  // Greek beta -> sharp s
    {0x03BC, 0xE6},  // Greek mu -> micro sign
    {0x2126, 0xEA},  // ohm sign -> omega
    {0x2211, 0xE4},  // n-ary sum -> Sigma
    {0x2208, 0xEE},  // element of -> epsilon
    {0x03D5, 0xED},  // phi symbol -> phi
    {0x2205, 0xED},  // empty set -> phi
    {0x00F8, 0xED},  // o with stroke -> phi
};

struct ReverseEntry {
    char16_t cp;
    uint8_t ch;
};

// Sorted glyph -> byte pairs for the bytes 80h-FFh, the glyphs of 01h-1Fh and 7Fh.
const std::array<ReverseEntry, 128 + 32 + 1 + std::size(kLookAlikes)>& ReverseTable() {
    static const auto table = [] {
        std::array<ReverseEntry, 128 + 32 + 1 + std::size(kLookAlikes)> t{};
        size_t n = 0;
        for (int b = 1; b < 0x20; ++b) t[n++] = {kGlyphs[b], static_cast<uint8_t>(b)};
        t[n++] = {kGlyphs[0x7F], 0x7F};
        for (int b = 0x80; b < 0x100; ++b) t[n++] = {kGlyphs[b], static_cast<uint8_t>(b)};
        for (auto [cp, ch] : kLookAlikes) t[n++] = {cp, ch};
        std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) { return a.cp < b.cp; });
        return t;
    }();
    return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t ch) { return kGlyphs[ch]; }

uint8_t UnicodeToCp437(char32_t cp) {
    if (cp <= 0x7F) return static_cast<uint8_t>(cp);
    if (cp > 0xFFFF) return '?';
    const auto& t = ReverseTable();
    auto it = std::lower_bound(t.begin(), t.end(), cp,
                               [](const ReverseEntry& e, char32_t v) { return e.cp < v; });
    if (it != t.end() && it->cp == cp) return it->ch;
    return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendCp437AsUtf8(std::string& out, uint8_t ch) { AppendUtf8(out, kGlyphs[ch]); }

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (unsigned char c : cp437) AppendCp437AsUtf8(out, c);
    return out;
}

size_t DecodeUtf8(std::string_view s, char32_t* cp) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) {
        *cp = b0;
        return 1;
    }
    size_t len;
    char32_t v;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2, v = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3, v = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4, v = b0 & 0x07, min = 0x10000;
    } else {
        *cp = 0xFFFD;
        return 1;
    }
    for (size_t i = 1; i < len; ++i) {
        if (i >= s.size()) return 0;
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) {
            *cp = 0xFFFD;
            return i;
        }
        v = (v << 6) | (b & 0x3F);
    }
    if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) v = 0xFFFD;
    *cp = v;
    return len;
}

std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        char32_t cp = 0;
        size_t n = DecodeUtf8(utf8, &cp);
        if (n == 0) {  // cut off at the end
            out.push_back('?');
            break;
        }
        out.push_back(static_cast<char>(UnicodeToCp437(cp)));
        utf8.remove_prefix(n);
    }
    return out;
}

std::string Cp437TextToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (unsigned char c : cp437) {
        if (c == '\n' || c == '\r' || c == '\t' || c == '\b') out.push_back(static_cast<char>(c));
        else AppendCp437AsUtf8(out, c);
    }
    return out;
}

}  // namespace wyn
