// The Delete command as the program runs it: the "Deletion Verification"
// dialog with its wipe methods, over the operation's screen.
#pragma once

#include "fm/ops/delete_files.h"

namespace wyn {

struct OpScreen;

// Yes with the chosen method, or declined. The focus starts on Yes or No by
// "Delete Defaults to Yes".
DeleteChoice AskDeletion(OpScreen& screen, const DeleteVerification& v, bool defaultYes);

// Delete on the active panel (file panels; archive members are handed to the archiver).
OpResult DeleteCommand(OpContext& ctx);

}  // namespace wyn
