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
std::string HostTextFromCp437(std::string_view cp437);
// UTF-8 -> CP437; nullopt when the text is not valid UTF-8 or holds a character
// the code page lacks.
std::optional<std::string> Cp437FromUtf8(std::string_view utf8);
// UTF-8 -> CP437 with every byte or character that has no CP437 form replaced.
std::string Cp437FromUtf8Lossy(std::string_view utf8, char replacement = '?');

// The strict form of DecodeUtf8 (cp437.h), for names that must round-trip: decodes one
// UTF-8 sequence at s[pos]; returns its length (0 when the bytes are not a
// complete valid sequence: an incomplete tail gives 0 and `incomplete` set).
size_t DecodeValidUtf8(std::string_view s, size_t pos, char32_t& out, bool* incomplete = nullptr);

}  // namespace wyn
