// The DOS archivers of the default configuration ("pkzip", "PKUNZIP.EXE", "pkpak",
// "pkunpak") are run by the adapter program beside the programs (or in their private
// program folder when installed), which hands the work to the Debian tools. Both
// programs that run commands, WynFM and VESK, hand this to the command translation as
// the stand-in for such a program word.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/proc/command_translate.h"

namespace wyn {

// The adapter and the archiver's name for its first argument for one of those names;
// nullopt for any other word, or when the adapter is not there to run.
std::optional<std::vector<std::string>> ArchiverAdapterWords(std::string_view word, std::string_view programHostDir);

// The stand-in the command translation asks about a command's program word.
ProgramStandIn ArchiverStandIn(std::string programHostDir);

}  // namespace wyn
