// Counting a directory tree: files, directories, bytes and the space they
// take on the disk (the "Tree Size" window: tree_size_dialog.h). Used by the Tree Size
// Determination command and by the tree copy, move and delete commands for
// their checks and totals.
#pragma once

#include <cstdint>
#include <string_view>

#include "fm/operation_support/tree_size_view.h"

namespace wyn {

struct OpContext;

struct TreeSizeTotals {
    int64_t allocated = 0;    // bytes of whole clusters; -1 after an abort
    int64_t bytes = 0;        // -1 after an abort
    int64_t files = 0;
    int64_t directories = 0;  // the starting directory included
    bool Aborted() const { return bytes < 0; }
};

// Counts the tree at a full DOS path; never follows a symbolic link (a link
// counts as a file of no size) and never enters another file system. Esc asks
// "Do you wish to abort?"; Yes gives -1, -1, 0, 0. With showWindow the
// window the operation's OpUi gives (if any) is opened and closed here;
// `window` draws into one the caller holds.
TreeSizeTotals TreeSize(OpContext& ctx, bool showWindow, std::string_view path);
TreeSizeTotals TreeSize(OpContext& ctx, TreeSizeView* window, std::string_view path);

}  // namespace wyn
