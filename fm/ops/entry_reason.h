// Why a file operation left an entry alone, in words for its messages: the
// DOS codes the directory services give for one entry.
#pragma once

#include <string>

namespace wyn {

// "access denied", "it was replaced by a link or by another entry meanwhile",
// ... ; "error N" for a code without words of its own.
std::string EntryReasonText(int dosCode);

}  // namespace wyn
