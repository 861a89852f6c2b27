// The "Create Directory" dialog of the Make a Directory command, as a form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fm/operation_support/dialog_form.h"

namespace wyn {

class OpUi;
struct OpScreen;

// The form, offering `start` as the name.
DialogForm DirectoryNameForm(std::string_view start);
// The name typed, or nullopt when cancelled (a UI without dialogs cancels).
std::optional<std::string> AskDirectoryName(OpUi& ui, std::string_view start);
// The same on a screen.
std::optional<std::string> AskDirectoryName(OpScreen& screen, std::string_view start);

}  // namespace wyn
