// Change file time(s): sets the date and time stamp (the host modification
// time) of the highlighted file or of every selected file of the active panel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/command_table.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_context.h"
#include "platform/dos/dos.h"

namespace wyn {

constexpr int kHelpFileTime = CommandHelpTopic(CommandCode::FileTime);

using TimeAsker = std::function<std::optional<TimeFields>(const TimePrompt&)>;

// The fields as the dialog shows a stamp.
TimeFields FieldsOfStamp(const DosStamp& stamp);
// The stamp the fields give; nullopt with the message to show when they give
// none. A two-digit year is 1980-2079; dates before 1980 or after 2107, which
// a stamp cannot hold, are refused. Odd seconds go down to the two-second unit.
std::optional<DosStamp> StampOfFields(const TimeFields& fields, std::string& error);

// The command with `ask` as its dialog; `now` is the stamp several files start with.
OpResult ChangeFileTimes(OpContext& ctx, const TimeAsker& ask, const DosStamp& now);
// The command with the dialog of the operation's OpUi (a UI without dialogs cancels).
OpResult FileTimeCommand(OpContext& ctx);

}  // namespace wyn
