// The report shown when WynFM ends with a non-zero code after start-up: the
// exit code and where it failed, with one Ok button.
#pragma once

#include <cstdint>
#include <string>

namespace wyn {

struct Host;
class ColourTable;

// "Fatal Program Error!|Exit Code: 203|Address: 0000:0000"
std::string FatalProgramErrorText(int exitCode, uint16_t segment, uint16_t offset);
void ShowFatalProgramError(Host& host, const ColourTable& colours, int exitCode);

}  // namespace wyn
