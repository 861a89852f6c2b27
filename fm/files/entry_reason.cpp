/*
 * Gives a short lower-case reason for the DOS code an operation left an entry alone with. A code
 * without a phrase reads "error" followed by the raw number.
 */
#include "fm/files/entry_reason.h"

#include "platform/dos/dos.h"

namespace wyn {

std::string EntryReasonText(int dosCode) {
    switch (dosCode) {
        case kDosAccessDenied: return "access denied";
        case kDosEntryChanged: return "replaced meanwhile";
        case kDosFileNotFound:
        case kDosPathNotFound: return "no longer there";
        case kDosWriteProtected: return "disk write protected";
        case kDosNotReady: return "disk not ready";
        case kDosRemoveCurrentDir: return "in use";
        case kDosTooManyOpenFiles: return "too many open files";
        default: break;
    }
    return "error " + std::to_string(dosCode);
}

}  // namespace wyn
