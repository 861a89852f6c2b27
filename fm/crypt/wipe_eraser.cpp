/*
 * Erases a file through the delete commands' wipe, with the expanded path in the failure report.
 */
#include "fm/crypt/wipe_eraser.h"

#include <string>

#include "fm/ops/wipe.h"
#include "platform/dos/dos.h"

namespace wyn {

bool WipeEraser::EraseFile(std::string_view path, uint8_t wipeMethod, bool) {
    const std::string full = dos_.ExpandPath(path);
    const bool ok = WipeAndErase(dos_, full, WipeMethodFrom(wipeMethod)) == kDosOk;
    // report_ may be empty; then the failure is only returned.
    if (!ok && report_) report_("Unable to erase file|\"" + full + "\".");
    return ok;
}

}  // namespace wyn
