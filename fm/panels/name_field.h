// The fields where a file or directory name, a path or a pattern of names is
// typed. In the Long names mode they take what the host takes: long components
// with blanks and letter case, and every character the terminal types. Such a
// field then speaks UTF-8 while it runs; what it holds comes out as the shell's
// DOS-side text (DosTextFromTyped), so an operation names every file in one form
// and the DOS layer makes or finds the host name exactly as typed.
#pragma once

#include <string>
#include <string_view>

#include "kit/form.h"

namespace wyn {

// A path of long names, as long as the host takes one (PATH_MAX less its end).
inline constexpr int kLongPathMaxLength = 4095;

struct NameFieldSize {
    int width = 12;      // columns in the default mode
    int maxLength = 12;  // characters in the default mode
    int longWidth = 0;   // columns in the Long names mode; 0: width
    bool path = false;   // a path, not one name: as long as the host takes a path
};

// The options of the field; in the Long names mode it takes any character.
TextFieldOptions NameFieldOptions(const NameFieldSize& size, bool longNames);
// The value the field starts with, for DOS-side text.
std::string NameFieldStart(std::string_view dosText, bool longNames);
// The DOS-side text of what the field holds.
std::string NameFromField(std::string_view fieldText, bool longNames);

}  // namespace wyn
