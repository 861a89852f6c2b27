/*
 * Turns a DOS code for one entry into the short reason a file operation's message shows, with a
 * numbered fallback for any code that has no words of its own.
 */
#include "fm/ops/entry_reason.h"

#include "platform/dos/dos.h"

namespace wyn {

std::string EntryReasonText(int dosCode) {
    switch (dosCode) {
        case kDosAccessDenied: return "access denied";
        case kDosEntryChanged: return "it was replaced by a link or by another entry meanwhile";
        case kDosFileNotFound:
        // Both not-found codes mean the entry has gone, so they read alike.
        case kDosPathNotFound: return "it is no longer there";
        case kDosWriteProtected: return "the disk is write protected";
        case kDosNotReady: return "the disk could not be read";
        case kDosRemoveCurrentDir: return "it is a current directory";
        case kDosTooManyOpenFiles: return "too many files are open";
        default: break;
    }
    // A code without words of its own, say 87, gives "error 87".
    return "error " + std::to_string(dosCode);
}

}  // namespace wyn
