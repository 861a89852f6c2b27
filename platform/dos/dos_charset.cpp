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

namespace {

// The length of a typed character carried at s[pos] (a NUL and a multi-byte
// UTF-8 sequence), 0 when there is none; out is the character.
size_t CarriedCharacter(std::string_view s, size_t pos, char32_t& out) {
    if (s[pos] != '\0' || pos + 1 >= s.size() || static_cast<unsigned char>(s[pos + 1]) < 0xC2) return 0;
    const size_t n = DecodeValidUtf8(s, pos + 1, out);
    return n == 0 ? 0 : n + 1;
}

}  // namespace

std::string HostTextFromCp437(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (size_t i = 0; i < cp437.size();) {
        char32_t c;
        if (const size_t n = CarriedCharacter(cp437, i, c)) {
            out.append(cp437.substr(i + 1, n - 1));
            i += n;
            continue;
        }
        AppendUtf8(out, UnicodeFromCp437(static_cast<uint8_t>(cp437[i++])));
    }
    return out;
}

std::string DosTextFromTyped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    ForEachCharacter(utf8, [&out](char32_t c, std::string_view bytes) {
        if (c >= kNotUtf8) {
            out += bytes;  // no character: the byte as the code page reads it
        } else if (const auto b = Cp437FromUnicode(c)) {
            out += static_cast<char>(*b);
        } else {
            out += '\0';
            out += bytes;
        }
    });
    return out;
}

size_t LastCharacterBytes(std::string_view dosText) {
    constexpr size_t kLongestCarried = 5;  // a NUL and four bytes of UTF-8
    for (size_t n = 2; n <= kLongestCarried && n <= dosText.size(); ++n) {
        char32_t c;
        if (CarriedCharacter(dosText, dosText.size() - n, c) == n) return n;
    }
    return dosText.empty() ? 0 : 1;
}

namespace {

// The text with each carried character replaced by what shows(its bytes) gives.
template <typename Shows>
std::string ReplaceCarried(std::string_view dosText, Shows shows) {
    if (dosText.find('\0') == std::string_view::npos) return std::string(dosText);
    std::string out;
    out.reserve(dosText.size());
    for (size_t i = 0; i < dosText.size();) {
        char32_t c;
        if (const size_t n = CarriedCharacter(dosText, i, c)) {
            out += shows(dosText.substr(i + 1, n - 1));
            i += n;
        } else {
            out += dosText[i++];
        }
    }
    return out;
}

}  // namespace

std::string CarriedAsUtf8(std::string_view dosText) {
    return ReplaceCarried(dosText, [](std::string_view utf8) { return utf8; });
}

std::string Cp437Shown(std::string_view dosText, char replacement) {
    return ReplaceCarried(dosText, [replacement](std::string_view) { return std::string_view(&replacement, 1); });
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
