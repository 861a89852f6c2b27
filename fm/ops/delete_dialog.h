// The delete commands as the program runs them: the "Deletion Verification"
// and "Tree Deletion Verification" dialogs with their wipe methods and the
// progress window, over the operation's screen.
#pragma once

#include "fm/ops/delete_files.h"

namespace wyn {

struct OpScreen;
struct TreeDeleteVerification;

// Yes with the chosen method, or declined. The focus starts on Yes or No by
// "Delete Defaults to Yes".
DeleteChoice AskDeletion(OpScreen& screen, const DeleteVerification& v, bool defaultYes);
DeleteChoice AskTreeDeletion(OpScreen& screen, const TreeDeleteVerification& v, bool defaultYes);

// Delete on the active panel (file panels; archive members are handed to the archiver).
OpResult DeleteCommand(OpContext& ctx);
// Tree Deletion of the highlighted directory.
OpResult DeleteTreeCommand(OpContext& ctx);

}  // namespace wyn
