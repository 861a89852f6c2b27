// The DOS directories a program works with: where the files shipped with it
// are, and its home, where the user's files (WYNFM.CFG, WYNFM.EXT, the saved
// session files) live: WYN when set, else the program directory when it is
// writable, else the per-user configuration directory, each as the drive map
// shows it.
#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"

namespace wyn {

class Dos;

struct ProgramPlaces {
    std::string programDir;  // the program's own directory
    std::string dataDir;     // where dataFile was found
    std::string homeDir;     // the home directory
};

// All three end in "\". A directory off the drive map falls back to the program
// directory, and that one to the current directory. A per-user home is created
// here, so that it has a DOS name before anything is saved in it.
ProgramPlaces FindProgramPlaces(const Dos& dos, const Environment& env, std::string_view programHostDir,
                                std::string_view dataFile);

}  // namespace wyn

namespace wyn {

// Two lines for a program's --help: where the user's files and the data files
// are for this run (host paths, or the WYN variable as set). Creates nothing.
std::string DescribeProgramPlaces(const Environment& env, std::string_view programHostDir, std::string_view dataFile);

}  // namespace wyn
