// Why a file operation left an entry alone, in a few words for its messages
// (a line of a message box holds 48 characters): the DOS codes the directory
// services give for one entry.
#pragma once

#include <string>

namespace wyn {

// "access denied", "replaced meanwhile" (by a link or another entry), ...;
// "error N" for a code without words of its own. At most 20 characters.
std::string EntryReasonText(int dosCode);

}  // namespace wyn
