#include "platform/unicode_width.h"

#include <clocale>
#include <cwchar>
#include <initializer_list>
#include <locale.h>

namespace wyn {

namespace {

// wcwidth() answers for the calling thread's LC_CTYPE; the program's own stays
// "C" (bytes are bytes everywhere else), so a UTF-8 one is made for this alone.
locale_t Utf8Locale() {
    static const locale_t loc = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"})
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) return l;
        return static_cast<locale_t>(nullptr);
    }();
    return loc;
}

// Without any UTF-8 locale: the East Asian wide blocks and the emoji, and the
// combining diacritics; everything else narrow.
int RoughWidth(char32_t cp) {
    if ((cp >= 0x300 && cp <= 0x36F) || (cp >= 0x200B && cp <= 0x200F)) return 0;
    struct Range {
        char32_t lo, hi;
    };
    static constexpr Range kWide[] = {{0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},
                                      {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
                                      {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
                                      {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
                                      {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD}};
    for (const Range& r : kWide)
        if (cp >= r.lo && cp <= r.hi) return 2;
    return 1;
}

}  // namespace

int UnicodeWidth(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return -1;
    if (cp < 0x300) return 1;  // Latin-1 and Latin Extended: no combining marks, nothing wide
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    const locale_t utf8 = Utf8Locale();
    if (!utf8) return RoughWidth(cp);
    const locale_t previous = uselocale(utf8);
    const int w = wcwidth(static_cast<wchar_t>(cp));
    uselocale(previous);
    return w;
}

}  // namespace wyn
