// The "File Print" dialog (a form) and the window printing shows its progress in, as
// the screen shows them for the Print File(s) command.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fm/operation_support/dialog_form.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_ui.h"

namespace wyn {

DialogForm PrintTargetForm(const PrintPrompt& prompt);
// The target typed, or nullopt when cancelled (a UI without dialogs cancels).
std::optional<std::string> AskPrintTarget(OpUi& ui, const PrintPrompt& prompt);
// The same on a screen.
std::optional<std::string> AskPrintTarget(OpScreen& screen, const PrintPrompt& prompt);
// The window the printing shows its progress in.
std::unique_ptr<PrintView> OpenPrintWindow(OpScreen& screen);

}  // namespace wyn
