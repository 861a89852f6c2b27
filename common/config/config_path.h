// Where the configuration and the other home files live: the directory named
// by the WYN variable, else a directory the program chooses (its own, as under
// DOS, unless that is not writable; see program_places.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/environment.h"

namespace wyn {

// Drive and directory of a DOS program path: "C:\WYN\WYNFM.EXE" -> "C:\WYN",
// "C:\WYNFM.EXE" -> "C:\" (a root keeps its backslash).
std::string ProgramDirectory(std::string_view programPath);

// WYN if set and not empty, else the program directory; always ending in "\".
std::string HomeDirectory(const Environment& env, std::string_view programPath);
// WYN if set and not empty, else the given directory; always ending in "\".
std::string HomeDirectoryOr(const Environment& env, std::string_view defaultDir);

// The home directory followed by "WYNFM.CFG".
std::string ConfigFilePath(const Environment& env, std::string_view programPath);
// A home directory (ending in "\") followed by "WYNFM.CFG".
std::string ConfigFileIn(std::string_view homeDir);

// Beside the configuration file: the kept copy of a damaged file.
std::string ConfigBackupPath(std::string_view configPath);

}  // namespace wyn
