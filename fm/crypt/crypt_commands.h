// The Encrypt and Decrypt commands: the password dialogs, the confirmation and
// the loop over the active panel's selected files (or the file under the cursor).
#pragma once

#include "common/command_table.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

constexpr int kHelpEncrypt = CommandHelpTopic(CommandCode::Encrypt),
              kHelpDecrypt = CommandHelpTopic(CommandCode::Decrypt);

// Both panels are re-read (keeping selection and positions by name) when files
// were processed; nothing happens when the UI shows no password dialog.
OpResult EncryptCommand(OpContext& ctx);
OpResult DecryptCommand(OpContext& ctx);

}  // namespace wyn
