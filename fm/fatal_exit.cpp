#include "fm/fatal_exit.h"

#include <cstdio>

#include "common/ui/dialogs.h"
#include "kit/input.h"

namespace wyn {

std::string FatalProgramErrorText(int exitCode, uint16_t segment, uint16_t offset) {
    char address[16];
    std::snprintf(address, sizeof address, "%04X:%04X", segment, offset);
    return "Fatal Program Error!|Exit Code: " + std::to_string(exitCode) + "|Address: " + address;
}

void ShowFatalProgramError(Host& host, const ColourTable& colours, int exitCode) {
    // A fresh input reader: whatever failed may have left the program's own in any state.
    // There is no segmented address on this machine; the field shows zero.
    Input input(host);
    Dialogs dialogs(input, colours);
    dialogs.ShowMessage(FatalProgramErrorText(exitCode, 0, 0), true);
}

}  // namespace wyn
