// Copy from an archive panel of an archive that libarchive reads: the selected
// members (directories with everything below them) are extracted into the
// destination with the Copy command's progress window, overwrite question and
// free-space warning, and never anywhere outside the destination.
#pragma once

#include <string>

#include "fm/operation_support/copy_view.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

// The selected members of the active archive panel (or the one under the cursor)
// into the destination directory (a DOS path). The selection marks are cleared.
void ExtractArchiveMembers(OpContext& ctx, CopyDialogs& dialogs, const std::string& destination);

}  // namespace wyn
