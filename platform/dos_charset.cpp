/*
 * Converts between a single-byte code page, Unicode code points and UTF-8. Bytes below 0x80 map to
 * themselves and the upper 128 go through one table, read forward to decode and searched to
 * encode. DecodeUtf8 reads one UTF-8 character at a time for both encoders: the strict one fails
 * on the first bad character and the lossy one writes a replacement byte instead.
 */
#include "platform/dos_charset.h"

#include <array>

namespace wyn {
namespace {

// Code points for bytes 0x80 to 0xFF in order, so byte b maps to kHigh[b - 0x80]; its 128 entries
// cover every high byte a uint8_t can hold.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Picks one to four bytes by range; for example 0x2500 falls in the three-byte range and yields E2
// 94 80 (0xE0|2, 0x80|0x14, 0x80|0).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t UnicodeFromCp437(uint8_t b) { return b < 0x80 ? b : kHigh[b - 0x80]; }

// Linear search whose first matching index gives the byte, so a code point at 0x80 or above that
// the table lacks yields nullopt.
std::optional<uint8_t> Cp437FromUnicode(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<uint8_t>(0x80 + i);
    return std::nullopt;
}

std::string Utf8FromCp437(std::string_view cp437) {
    std::string out;
    // The input size is only a lower bound, since high bytes grow to two or three UTF-8 bytes;
    // every byte maps, so this never fails.
    out.reserve(cp437.size());
    for (char ch : cp437) AppendUtf8(out, UnicodeFromCp437(static_cast<uint8_t>(ch)));
    return out;
}

// Returns the length of the character at pos, or 0 when invalid; pos must be below s.size(), as
// both callers' loops ensure. incomplete is set only when the sequence runs past the end of s.
size_t DecodeUtf8(std::string_view s, size_t pos, char32_t& out, bool* incomplete) {
    if (incomplete) *incomplete = false;
    const auto b0 = static_cast<uint8_t>(s[pos]);
    size_t len;
    char32_t c;
    if (b0 < 0x80) {
        out = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07;
    } else {
        return 0;
    }
    for (size_t i = 1; i < len; ++i) {
        if (pos + i >= s.size()) {
            if (incomplete) *incomplete = true;
            return 0;
        }
        const auto b = static_cast<uint8_t>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not characters.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // For example C0 80 decodes to 0, below kMin[2] = 0x80, and ED A0 80 decodes to 0xD800; both
    // return 0.
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    out = c;
    return len;
}

// All or nothing: the first invalid sequence or unmappable character discards the whole result.
std::optional<std::string> Cp437FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        const size_t n = DecodeUtf8(utf8, i, c);
        if (n == 0) return std::nullopt;
        const auto b = Cp437FromUnicode(c);
        if (!b) return std::nullopt;
        out += static_cast<char>(*b);
        i += n;
    }
    return out;
}

std::string Cp437FromUtf8Lossy(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        const size_t n = DecodeUtf8(utf8, i, c);
        // Skips one byte per failure, so a cut-off E2 94 gives two replacements: 94 then fails
        // alone as a continuation byte.
        if (n == 0) {
            out += replacement;
            ++i;
            continue;
        }
        const auto b = Cp437FromUnicode(c);
        out += b ? static_cast<char>(*b) : replacement;
        i += n;
    }
    return out;
}

}  // namespace wyn
