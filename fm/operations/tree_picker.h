// The directory tree picker: the cached tree of the active panel's drive
// drawn with its connecting lines, handed to the UI to pick a directory from.
// Used by the tree commands and by the Tree button of the copy and move dialogs.
#pragma once

#include <string>
#include <vector>

#include "fm/operation_support/tree_cache.h"
#include "fm/operation_support/tree_picker_prompt.h"

namespace wyn {

struct OpContext;

// Lines deeper than this get no line of their own.
constexpr int kMaxTreeLineLevel = 20;

// The display lines of the nodes, in table order ("\" for the root, then
// "├──A", "│  └──X", ...); a node deeper than 20 levels gets an empty line.
// Each level indents by three columns and "│" continues under every ancestor
// with later siblings; a level-20 directory with subdirectories ends in "»".
std::vector<std::string> BuildTreeLines(const TreeTable& nodes);

// Asks the UI to pick from the tree of the active panel's drive (rescanned
// first when asked), starting on the active panel's directory. Returns the
// chosen directory ("C:\" for the root, "C:\A\B" otherwise, never cut: a
// shortened path would name another directory), or "" when cancelled or the
// active panel is not a file panel.
std::string PickDirectoryFromTree(OpContext& ctx, TreePickerPlace place, bool rescan);

}  // namespace wyn
