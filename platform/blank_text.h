// Blanks as typed text has them (command lines, help sources, the editor's lines):
// the space and the tab, nothing else.
#pragma once

#include <cstdint>
#include <string_view>

namespace wyn {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsBlank(uint8_t c) { return c == ' ' || c == '\t'; }

// The text without the blanks at either end.
inline std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace wyn
