// The Delete command over a file panel: the selected files (or the highlighted
// one), or the highlighted empty directory, each asked about twice.
#pragma once

#include <functional>
#include <string>

#include "fm/operation_support/delete_view.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

using DeleteVerifier = std::function<DeleteChoice(const DeleteVerification&)>;

// The panel's directory as the questions name it: no trailing "\" except at the root.
std::string PathForQuestion(const std::string& panelPath);

// Runs the command; `verify` shows the verification dialog with its wipe
// methods, `view` (may be null) draws the progress window.
OpResult DeleteFilesCommand(OpContext& ctx, const DeleteVerifier& verify, DeleteView* view);

}  // namespace wyn
