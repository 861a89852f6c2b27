// The directory WynFM leaves in, for a shell function that follows it there:
// written only when the variable WYNLASTDIR names a file to take it.
#pragma once

#include <string_view>

#include "platform/environment.h"

namespace wyn {

inline constexpr std::string_view kLastDirVariable = "WYNLASTDIR";

// Writes the host directory (no line end) to the file WYNLASTDIR names, replacing
// what it held. Nothing happens when the variable is unset or empty; false when
// the file could not be written.
bool WriteLastDirFile(const Environment& env, std::string_view hostDir);

}  // namespace wyn
