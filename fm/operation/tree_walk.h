// Building the directory tree of a drive from the disk, with the "Wyn Tree"
// scanning window: every directory below the root in directory-search order,
// never through a symbolic link or into another file system.
#pragma once

#include "fm/operation/tree_cache.h"

namespace wyn {

struct OpContext;

// Hidden directories are left out unless "Show Hidden Files" is on. Unreadable
// directories are listed without their subdirectories, without a message.
TreeTable ScanTree(OpContext& ctx, char drive);

}  // namespace wyn
