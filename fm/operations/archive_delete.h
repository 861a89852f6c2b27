// Delete in an archive panel: the two questions, then the archiver's delete.
#pragma once

#include "fm/operations/delete_files.h"

namespace wyn {

// `verify` shows the verification dialog (without wipe methods: the archiver
// deletes, nothing is overwritten here).
OpResult DeleteArchiveMembersCommand(OpContext& ctx, const DeleteVerifier& verify);

}  // namespace wyn
