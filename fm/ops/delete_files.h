// The Delete command over a file panel: the selected files (or the highlighted
// one), or the highlighted empty directory, each asked about twice.
#pragma once

#include <functional>
#include <string>

#include "fm/operation/op_context.h"
#include "fm/files/wipe.h"

namespace wyn {

class DeleteView;

// What the deletion verification dialog shows and what the user chose there.
struct DeleteVerification {
    int count = 0;
    std::string fromLine;  // "from path C:\DIR."
    bool wipeMethods = true;  // the wipe methods are offered (not for archive members)
};
struct DeleteChoice {
    bool accepted = false;
    WipeMethod method = WipeMethod::None;
};
using DeleteVerifier = std::function<DeleteChoice(const DeleteVerification&)>;

// The panel's directory as the questions name it: no trailing "\" except at the root.
std::string PathForQuestion(const std::string& panelPath);

// Runs the command; `verify` shows the verification dialog with its wipe
// methods, `view` (may be null) draws the progress window.
OpResult DeleteFilesCommand(OpContext& ctx, const DeleteVerifier& verify, DeleteView* view);

}  // namespace wyn
