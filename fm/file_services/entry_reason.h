// Why a file operation left an entry alone, in a few words for its messages
// (a line of a message box holds 48 characters): the DOS codes the directory
// services give for one entry.
#pragma once

#include <string>

#include "platform/dos/dos_code.h"

namespace wyn {

// "access denied", "replaced meanwhile" (by a link or another entry), ...;
// "error N" for a code without words of its own. At most 20 characters.
std::string EntryReasonText(DosCode dosCode);

// The cause of a failed step as the failure question shows it: "Access denied",
// "Disk full", "Is a directory", "Name too long", or the host's own words for
// the errno behind the code when the DOS layer kept one that fits it; else
// words for the DOS code. At most 48 characters.
std::string FailureReasonText(DosCode dosCode);
// The same words for a result that carries its host reason: the reason given
// with it, never one kept from another failure.
std::string FailureReasonText(const DosResult& result);
// The same words for the last host error the DOS layer kept, whatever the
// code; empty when it kept none.
std::string HostFailureReasonText();

}  // namespace wyn
