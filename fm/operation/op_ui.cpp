#include "fm/operation/op_ui.h"

namespace wyn {

WindowRun OpUi::RunInWindow(std::string_view, int, int, int, int, uint8_t) { return WindowRun{2, 0}; }

bool EscWaiting(OpUi& ui) { return ui.PollKey() == 27; }

bool AskAbort(OpUi& ui) {
    const OpAnswer a = ui.AskYesNoCancel("Do you wish to abort?", OpAnswer::No);
    return a == OpAnswer::Yes || a == OpAnswer::Cancel;
}

}  // namespace wyn
