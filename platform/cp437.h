// Code page 437, the character set of the text screen, and its Unicode
// equivalents: the terminal speaks UTF-8, everything above platform/ speaks CP437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wyn {

// The Unicode character shown for a CP437 byte. 01h-1Fh and 7Fh are the classic
// screen glyphs (smiley, card suits, arrows, house); 00h is a blank.
char32_t Cp437ToUnicode(uint8_t ch);

// The CP437 byte for a Unicode character; '?' when code page 437 has no such
// character. Control characters below 20h map to themselves, as do their glyphs
// (U+263A gives 01h); a few look-alikes (Greek beta, micro sign) are accepted too.
uint8_t UnicodeToCp437(char32_t cp);

// Appends the UTF-8 form of one CP437 byte.
void AppendCp437AsUtf8(std::string& out, uint8_t ch);
// A CP437 byte string as UTF-8.
std::string Cp437ToUtf8(std::string_view cp437);

// CP437 text for a stream (standard output, a pipe): line ends, carriage returns, tabs
// and backspaces stay control characters; every other byte shows as its glyph.
std::string Cp437TextToUtf8(std::string_view cp437);

// Appends the UTF-8 encoding of a code point (U+FFFD for values outside Unicode).
void AppendUtf8(std::string& out, char32_t cp);

// Reads one UTF-8 sequence from the front of s. Returns the number of bytes it
// used (at least 1 for non-empty s) and stores the code point, or U+FFFD for a
// malformed sequence. Returns 0 when s holds only the beginning of a valid
// sequence (more bytes are needed).
size_t DecodeUtf8(std::string_view s, char32_t* cp);

// UTF-8 text as CP437 bytes; anything code page 437 cannot show becomes '?'.
// A sequence cut off at the end counts as malformed.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace wyn
