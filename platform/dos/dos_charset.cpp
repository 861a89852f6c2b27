#include "platform/dos/dos_charset.h"

#include <algorithm>

#include "platform/cp437.h"

namespace wyn {

// Names keep ASCII as it is (control characters included); the upper half is the
// screen's code page.
char32_t UnicodeFromCp437(uint8_t b) { return b < 0x80 ? b : Cp437ToUnicode(b); }

std::optional<uint8_t> Cp437FromUnicode(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    const uint8_t b = UnicodeToCp437(c);
    // '?' for "none", the glyph of a control code, or a look-alike: a name shown under a
    // letter it does not have would name another file when typed back.
    if (b < 0x80 || UnicodeFromCp437(b) != c) return std::nullopt;
    return b;
}

std::string HostTextFromCp437(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (char ch : cp437) AppendUtf8(out, UnicodeFromCp437(static_cast<uint8_t>(ch)));
    return out;
}

size_t DecodeValidUtf8(std::string_view s, size_t pos, char32_t& out, bool* incomplete) {
    if (incomplete) *incomplete = false;
    char32_t c = 0;
    const size_t n = DecodeUtf8(s.substr(pos), &c);
    if (n == 0) {
        if (incomplete) *incomplete = true;
        return 0;
    }
    // The shared decoder reports a malformed sequence as U+FFFD; here it is no character.
    if (c == 0xFFFD && s.substr(pos, 3) != "\xEF\xBF\xBD") return 0;
    out = c;
    return n;
}

std::optional<std::string> Cp437FromUtf8(std::string_view utf8) {
    // ASCII is the same in both, and most names are ASCII.
    if (std::all_of(utf8.begin(), utf8.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        const size_t n = DecodeValidUtf8(utf8, i, c);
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
        const size_t n = DecodeValidUtf8(utf8, i, c);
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
