// The editing commands over the operation context: Edit (the file under the
// cursor, or the dirinfo file when the Info panel is active), Edit New File, the
// dirinfo editor on its own, and a file of the program's own such as WYNFM.EXT.
#pragma once

#include <string_view>

#include "fm/operation_support/op_context.h"

namespace wyn {

OpResult EditCommand(OpContext& ctx);
OpResult EditNewFileCommand(OpContext& ctx);
// Only while one panel is in Info mode: the dirinfo file of the directory it shows.
OpResult EditDirInfoCommand(OpContext& ctx);
// A file the program names (DOS path), full screen; the panels are drawn again after.
OpResult EditNamedFileCommand(OpContext& ctx, std::string_view path);

}  // namespace wyn
