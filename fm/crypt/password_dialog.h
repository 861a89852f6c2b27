// The encryption commands' password dialog and verification box on the
// screen: the password shows as stars, F1 gives the command's help, and the
// typed text is wiped once it is taken or the box closes.
#pragma once

#include <memory>

#include "fm/operation_support/crypt_view.h"

namespace wyn {

struct OpScreen;

std::unique_ptr<CryptDialogs> OpenPasswordDialog(OpScreen& screen, const CryptPrompt& prompt);

}  // namespace wyn
