// The DOS command line of a run started from a POSIX shell. The shell has
// already taken the quotes off: an argument that holds a blank (or is empty)
// was one quoted string when typed, so it gets its double quotes back, which is
// how the command line would read under DOS. The line is then cut into words at
// every character up to 20h, as DOS programs see their command tail.
#pragma once

#include <string>
#include <vector>

namespace wyn::vesk {

// args: the arguments after the program name, in CP437.
std::vector<std::string> DosWordsFromArgs(const std::vector<std::string>& args);

}  // namespace wyn::vesk
