// Putting a completed temporary file in place of another in one step, for
// files that are rewritten whole (configuration, descriptions): the old file is
// never seen truncated, and a failure leaves it as it was.
#pragma once

#include <string_view>

#include "platform/dos/dos_code.h"

namespace wyn {

class Dos;

// Renames from over to, replacing it, and flushes the directory. Both must be
// on the same drive. Returns a DOS code.
[[nodiscard]] DosCode ReplaceFile(const Dos& dos, std::string_view from, std::string_view to);

}  // namespace wyn
