// The "Set File Time" dialog of the Change file time(s) command, as a form,
// and its notice while several files change.
#pragma once

#include <memory>
#include <optional>

#include "fm/operation_support/dialog_form.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_ui.h"

namespace wyn {

// The form for the prompt: the time's field, then the date's.
DialogForm FileTimeForm(const TimePrompt& prompt);
// The fields typed, or nullopt when cancelled (a UI without dialogs cancels).
std::optional<TimeFields> AskFileTime(OpUi& ui, const TimePrompt& prompt);
// The same on a screen.
std::optional<TimeFields> AskFileTime(OpScreen& screen, const TimePrompt& prompt);
// Its notice while several files change.
std::unique_ptr<OpNotice> ShowFileTimesNotice(OpScreen& screen);

}  // namespace wyn
