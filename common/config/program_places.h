// The DOS directories a program works with: where the files shipped with it
// are, and its home, where the user's files (WYNFM.CFG, WYNFM.EXT, the saved
// session files) live: WYN when set, else the program directory of a
// writable build tree, else the per-user configuration directory, each as the
// drive map shows it (a drive no list shows is added for one off the map).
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
    // Set when WYN names a directory that cannot be used: what is wrong and where
    // the configuration goes instead, for a message box ("|" between lines).
    std::string homeProblem;
};

// All three end in "\". WYN is a DOS path, or a host path when it begins with "/".
// A host home (WYN's or the per-user one) is created here, so that it has a DOS
// name before anything is saved in it.
ProgramPlaces FindProgramPlaces(Dos& dos, const Environment& env, std::string_view programHostDir,
                                std::string_view dataFile);

}  // namespace wyn

namespace wyn {

// Two lines for a program's --help: where the user's files and the data files
// are for this run (host paths, or the WYN variable as set, with what makes it
// unusable). Creates nothing.
std::string DescribeProgramPlaces(Dos& dos, const Environment& env, std::string_view programHostDir,
                                  std::string_view dataFile);

}  // namespace wyn
