// Describe File(s): the user types one description for the highlighted file or
// for every selected file of the active panel; it goes to DESCRIPT.ION and to
// the panel entries at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/command_table.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

constexpr int kHelpDescribe = CommandHelpTopic(CommandCode::Describe);

// The dialog: the text typed, or nullopt when the user cancelled.
using DescribeAsker = std::function<std::optional<std::string>(const DescribePrompt&)>;

// The command with `ask` as its dialog. A description that cannot be written
// is reported by name and its entry stays selected.
OpResult DescribeFiles(OpContext& ctx, const DescribeAsker& ask);
// The command with the dialog of the operation's OpUi (a UI without dialogs
// cancels), for a file panel.
OpResult DescribeCommand(OpContext& ctx);

}  // namespace wyn
