// The "Set File Time" dialog and its notice, as the screen shows them for the
// Change file time(s) command.
#pragma once

#include <memory>
#include <optional>

#include "fm/operation/file_questions.h"
#include "fm/operation/op_ui.h"

namespace wyn {

// The "Set File Time" dialog on the screen.
std::optional<TimeFields> AskFileTime(OpScreen& screen, const TimePrompt& prompt);
// Its notice while several files change.
std::unique_ptr<OpNotice> ShowFileTimesNotice(OpScreen& screen);

}  // namespace wyn
