// Compare Panels: selects, in both file panels, the files the other panel
// lacks or holds in an older version, ready for a copy that brings the two
// directories into step.
#pragma once

#include "fm/operation_support/op_context.h"

namespace wyn {

// Marks every file of `panel` that `against` lacks (no entry of exactly the
// same name, letter case counting) or holds with an older stamp. Adds to the
// panel's selected count; clears nothing.
void MarkNewerOrMissing(Panel& panel, const Panel& against);

// The command: both panels must show files (full or brief). The old selection
// of both is dropped first; "Directories are identical." when nothing is left
// selected.
OpResult CompareFilePanels(OpContext& ctx);

}  // namespace wyn
