// The editing commands over the operation context: Edit (the file under the
// cursor, or the dirinfo file when the Info panel is active), Edit New File, and
// the dirinfo editor on its own.
#pragma once

#include "fm/ops/op_context.h"

namespace wyn {

OpResult EditCommand(OpContext& ctx);
OpResult EditNewFileCommand(OpContext& ctx);
// Only while one panel is in Info mode: the dirinfo file of the directory it shows.
OpResult EditDirInfoCommand(OpContext& ctx);

}  // namespace wyn
