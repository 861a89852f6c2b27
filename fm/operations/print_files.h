// Print File(s): copies text files line by line, each line ended by CR LF and
// each file by a form feed, to the printer (the system spooler), a device or
// a file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/command_table.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

constexpr int kHelpPrint = CommandHelpTopic(CommandCode::Print);

// The dialog: the target typed, or nullopt when the user cancelled.
using PrintAsker = std::function<std::optional<std::string>(const PrintPrompt&)>;

// The command with `ask` as its dialog. Several files printed to one file in
// one command follow each other in it; a new command starts the file anew.
// A file that could not be printed whole is reported and stays selected.
OpResult PrintFiles(OpContext& ctx, const PrintAsker& ask);
// The command with the dialog of the operation's OpUi (a UI without dialogs cancels).
OpResult PrintCommand(OpContext& ctx);

}  // namespace wyn
