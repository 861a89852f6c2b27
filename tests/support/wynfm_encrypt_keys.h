// Driving WynFM's encryption through its screens in a terminal test.
#pragma once

#include <string>

#include "support/tmux_session.h"

namespace wyn::test {

// Alt-F2 on the entry under the cursor: the password, the same again, then Yes.
// False at the first screen that did not come (screen holds it).
bool EncryptUnderTheCursor(TmuxSession& tmux, const std::string& password, std::string* screen);

}  // namespace wyn::test
