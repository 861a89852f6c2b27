// The delete commands over the dialogs and the progress window the
// operation's OpUi gives, and the "Deletion Verification" and "Tree Deletion
// Verification" dialogs with their wipe methods as the program shows them.
#pragma once

#include "fm/operations/delete_files.h"

namespace wyn {

struct OpScreen;

// Yes with the chosen method, or declined. The focus starts on Yes or No by
// "Delete Defaults to Yes".
DeleteChoice AskDeletion(OpScreen& screen, const DeleteVerification& v, bool defaultYes);
DeleteChoice AskTreeDeletion(OpScreen& screen, const TreeDeleteVerification& v, bool defaultYes);

// Delete on the active panel (file panels; archive members are handed to the
// archiver). A UI without dialogs declines the verification: nothing is deleted.
OpResult DeleteCommand(OpContext& ctx);
// Tree Deletion of the highlighted directory.
OpResult DeleteTreeCommand(OpContext& ctx);

}  // namespace wyn
