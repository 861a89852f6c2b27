// The commands built on the directory tree: Tree Change Directory, Rescan the
// directory tree and Tree Size Determination.
#pragma once

#include "fm/operation_support/op_result.h"

namespace wyn {

struct OpContext;

// Picks a directory from the tree (rescanned first when asked) and makes it
// the active panel's directory. Only with "Allow ChDir" and a file panel.
OpResult TreeChangeDirectoryCommand(OpContext& ctx, bool rescan);
// Counts the directory under the cursor in the "Tree Size" window and waits for Ok.
OpResult TreeSizeCommand(OpContext& ctx);

}  // namespace wyn
