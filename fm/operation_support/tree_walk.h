// Building the directory tree of a drive from the disk, with the "Wyn Tree"
// scanning window: every directory below the root in directory-search order,
// never through a symbolic link or into another file system.
#pragma once

#include <cstddef>

#include "fm/operation_support/tree_cache.h"

namespace wyn {

struct OpContext;

// Hidden directories are left out unless "Show Hidden Files" is on. Unreadable
// directories are listed without their subdirectories; they and the tree's
// own limits (its number of directories and its depth) are told in messages
// once the scan is done, naming where the tree was cut.
// maxNodes: how many nodes the tree may hold, the root included (the tree
// file's own limit; smaller only to try the cut on a small drive).
TreeTable ScanTree(OpContext& ctx, char drive, size_t maxNodes = kMaxTreeNodes);

}  // namespace wyn
