// Running a helper program out of sight: no terminal at all (a session of its own,
// input from /dev/null, so it can neither ask nor paint), what it writes collected,
// and its verdict returned. For tools run on the user's behalf while the screen
// stays ours (an archiver unpacking one member to be viewed).
#pragma once

#include <cstddef>
#include <string>

#include "platform/proc/process.h"

namespace wyn {

// Runs cmd and waits for it. output gets the last `keep` bytes it wrote (standard
// output and error together). Result codes as RunHostProgram's.
ProgramResult RunHostProgramCaptured(const HostCommand& cmd, std::string& output, size_t keep = 4096);

// The last line of a tool's output that holds more than blanks ("" when none does).
std::string LastOutputLine(const std::string& output);

}  // namespace wyn
