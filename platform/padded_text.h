// Text fitted to a width with spaces: the fields of the fixed-width lines
// the screens and listings are made of.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wyn {

// Text cut or filled with spaces to exactly width.
inline std::string Padded(std::string_view text, size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// Spaces before text to fill width (text as wide or wider stays whole).
inline std::string RightAligned(std::string_view text, size_t width) {
    std::string out(text.size() < width ? width - text.size() : 0, ' ');
    out += text;
    return out;
}

}  // namespace wyn
