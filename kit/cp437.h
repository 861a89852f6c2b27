// CP437 text in source code. Every string on the screen is a CP437 byte string;
// Cp437() turns a UTF-8 literal such as "╡ Copy Files ╞" into those bytes, so the
// source can show the glyphs the user sees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace wyn {

// UTF-8 to CP437. A character CP437 does not have becomes '?'. The glyphs of
// codes 01h..1Fh and 7Fh map to those codes; plain ASCII control characters
// pass through unchanged.
inline std::string Cp437(std::string_view utf8) { return Utf8ToCp437(utf8); }

// Glyphs the kits draw with, by name.
namespace glyph {
constexpr uint8_t kSingleTopLeft = 0xDA, kSingleTopRight = 0xBF, kSingleBottomLeft = 0xC0,
                  kSingleBottomRight = 0xD9, kSingleHorizontal = 0xC4, kSingleVertical = 0xB3;
constexpr uint8_t kDoubleTopLeft = 0xC9, kDoubleTopRight = 0xBB, kDoubleBottomLeft = 0xC8,
                  kDoubleBottomRight = 0xBC, kDoubleHorizontal = 0xCD, kDoubleVertical = 0xBA;
// Title brackets: "╡ ╞" on a double border, "╣ ╠" for the boxes that use them,
// "┤ ├" on a single border.
constexpr uint8_t kTeeLeftDouble = 0xB5, kTeeRightDouble = 0xC6;  // ╡ ╞
constexpr uint8_t kTeeLeftBoth = 0xB9, kTeeRightBoth = 0xCC;      // ╣ ╠
constexpr uint8_t kTeeLeftSingle = 0xB4, kTeeRightSingle = 0xC3;  // ┤ ├
constexpr uint8_t kFullBlock = 0xDB, kLowerHalf = 0xDC, kUpperHalf = 0xDF, kLeftHalf = 0xDD;
constexpr uint8_t kBullet = 0x07, kArrowUp = 0x18, kArrowDown = 0x19, kTriangleRight = 0x10,
                  kTriangleLeft = 0x11, kMiddleDot = 0xFA;
}  // namespace glyph

}  // namespace wyn
