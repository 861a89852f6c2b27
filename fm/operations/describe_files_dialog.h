// The "Describe File(s)" dialog of the Describe File(s) command, as a form,
// and its notice while several files are described.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fm/operation_support/dialog_form.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_ui.h"

namespace wyn {

DialogForm DescriptionForm(const DescribePrompt& prompt);
// The text typed, or nullopt when cancelled (a UI without dialogs cancels).
std::optional<std::string> AskDescription(OpUi& ui, const DescribePrompt& prompt);
// The same on a screen.
std::optional<std::string> AskDescription(OpScreen& screen, const DescribePrompt& prompt);
// The notice while several files are described.
std::unique_ptr<OpNotice> ShowDescribingNotice(OpScreen& screen);

}  // namespace wyn
