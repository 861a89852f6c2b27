// The "Create Directory" dialog, as the screen shows it for the Make a
// Directory command.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fm/operation/op_ui.h"

namespace wyn {

// The "Create Directory" dialog on the screen; the name typed, or nullopt when cancelled.
std::optional<std::string> AskDirectoryName(OpScreen& screen, std::string_view start);

}  // namespace wyn
