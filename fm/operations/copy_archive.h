// Where copying meets the external archivers: a Copy whose destination is not
// a directory compresses into the archive of that name, and a Copy from an
// archive panel decompresses. The one place the copy commands reach them.
#pragma once

#include <string>

#include "fm/operation_support/copy_view.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

// The active panel's selected files (or the highlighted entry) into an archive.
void CopyIntoArchive(OpContext& ctx, const std::string& archivePath);
// The selected members (or the highlighted one) of the active archive panel into a directory.
// Archives that libarchive reads are extracted without an archiver, through the
// Copy command's progress window (dialogs).
void CopyOutOfArchive(OpContext& ctx, CopyDialogs& dialogs, const std::string& destination);

}  // namespace wyn
