// The "File Print" dialog and the window printing shows its progress in, as
// the screen shows them for the Print File(s) command.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fm/operation/file_questions.h"
#include "fm/operation/op_ui.h"

namespace wyn {

// The "File Print" dialog on the screen.
std::optional<std::string> AskPrintTarget(OpScreen& screen, const PrintPrompt& prompt);
// The window the printing shows its progress in.
std::unique_ptr<PrintView> OpenPrintWindow(OpScreen& screen);

}  // namespace wyn
