// Code page 437 <-> UTF-8 for names and text crossing between DOS and the host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wyn {

// The Unicode code point of a CP437 byte (00h-7Fh as ASCII, the classic glyphs above).
char32_t UnicodeFromCp437(uint8_t b);
// The CP437 byte of a code point, when the code page has exactly that character (ASCII maps
// to itself; look-alikes such as Greek beta for sharp s have none).
std::optional<uint8_t> Cp437FromUnicode(char32_t c);

// CP437 bytes -> UTF-8 for host names and text (ASCII, control characters included, as it is).
// A character the code page lacks, as DosTextFromTyped carries it, becomes itself again.
std::string HostTextFromCp437(std::string_view cp437);
// A text typed at the terminal (UTF-8, as a field that takes any character gives
// it) as the shell's DOS-side text: each character the code page has as its
// byte, each other one as a NUL followed by the character's UTF-8 bytes. No
// DOS name and no host name holds a NUL, so the form names nothing else, and
// HostTextFromCp437 turns it back into the host's name.
std::string DosTextFromTyped(std::string_view utf8);
// The bytes the last character of DOS-side text takes: a carried one's NUL and
// sequence, else one (0 for an empty text).
size_t LastCharacterBytes(std::string_view dosText);
// DOS-side text for a UTF-8 line (a message box of the Long names mode): each
// carried character as its own bytes, every other byte as it is.
std::string CarriedAsUtf8(std::string_view dosText);
// DOS-side text for a line of the screen's code page: a character DosTextFromTyped
// carried for the host shows as `replacement`.
std::string Cp437Shown(std::string_view dosText, char replacement = '?');
// UTF-8 -> CP437; nullopt when the text is not valid UTF-8 or holds a character
// the code page lacks.
std::optional<std::string> Cp437FromUtf8(std::string_view utf8);
// UTF-8 -> CP437 with every byte or character that has no CP437 form replaced.
std::string Cp437FromUtf8Lossy(std::string_view utf8, char replacement = '?');

// The strict form of DecodeUtf8 (cp437.h), for names that must round-trip: decodes one
// UTF-8 sequence at s[pos]; returns its length (0 when the bytes are not a
// complete valid sequence: an incomplete tail gives 0 and `incomplete` set).
size_t DecodeValidUtf8(std::string_view s, size_t pos, char32_t& out, bool* incomplete = nullptr);

// A byte that starts no valid UTF-8 sequence, as ForEachCharacter gives it: beyond
// every code point, so it equals no character.
inline constexpr char32_t kNotUtf8 = 0x110000;
// Calls f(c, bytes) for each character of a UTF-8 text, bytes being its
// sequence; a byte that is no UTF-8 comes alone as kNotUtf8 + the byte.
template <typename F>
void ForEachCharacter(std::string_view utf8, F f) {
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        size_t n = DecodeValidUtf8(utf8, i, c);
        if (n == 0) {
            c = kNotUtf8 + static_cast<unsigned char>(utf8[i]);
            n = 1;
        }
        f(c, utf8.substr(i, n));
        i += n;
    }
}

}  // namespace wyn
