// Select files via wildcards: selects or deselects every file of the active
// panel whose name matches a pattern the user types.
#pragma once

#include <string>
#include <string_view>

#include "common/command_table.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

constexpr int kHelpWildcardSelection = CommandHelpTopic(CommandCode::WildSelect);

// A pattern without a point means any extension: "README" becomes "README.*".
std::string CompleteWildcardPattern(std::string_view typed);

// Sets the selected flag of every file (never a directory) whose name matches
// the completed pattern to `select`, keeping the selected count in step. A
// name without a point takes ".*" when the pattern's extension is empty or
// "*", so "*.*" also finds names without an extension. Returns how many
// entries changed. In the Long names mode a file's host name may match as
// well as its DOS name (so a typed alias still works).
int SelectByWildcard(Panel& panel, std::string_view pattern, bool select);

// The command, for a file or archive panel, with the dialog of the operation's
// OpUi (a UI without dialogs cancels); the pattern is kept in the session
// record for next time.
OpResult SelectFilesByWildcard(OpContext& ctx);

}  // namespace wyn
