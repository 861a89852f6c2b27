/*
 * Checks for a waiting Esc key, and asks whether to abort, with Cancel counting as yes.
 */
#include "fm/ops/op_ui.h"

namespace wyn {

bool EscWaiting(OpUi& ui) { return ui.PollKey() == 27; }

bool AskAbort(OpUi& ui) {
    const OpAnswer a = ui.AskYesNoCancel("Do you wish to abort?", OpAnswer::No);
    return a == OpAnswer::Yes || a == OpAnswer::Cancel;
}

}  // namespace wyn
