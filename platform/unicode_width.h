// How many terminal cells a Unicode character takes, as the terminal's C
// library sees it: 1 for most, 2 for wide (CJK, most emoji), 0 for combining
// marks, -1 for what cannot be printed. Asked in a UTF-8 locale of its own,
// whatever the program's locale is.
#pragma once

namespace wyn {

int UnicodeWidth(char32_t cp);

}  // namespace wyn
