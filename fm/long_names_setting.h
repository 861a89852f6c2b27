// Whether the Long names mode is on: the user's choice, kept per user in a
// small file of its own beside WYNFM.CFG (whose fixed record has no room for
// it and stays byte for byte as it is); a start may set it for that run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_code.h"

namespace wyn {

class Dos;
class Environment;

inline constexpr std::string_view kLongNamesOption = "--long-names";
inline constexpr std::string_view kLongNamesVariable = "WYNLONGNAMES";
inline constexpr std::string_view kLongNamesFile = "WYNFM.LFN";

// The mode a run starts in: on with the option --long-names (taken out of
// args), else as the variable says ("1", "on", "yes"; "0", "off", "no"), else
// as remembered in configDir (a DOS directory), else off.
bool LongNamesAtStart(const Dos& dos, const Environment& env, std::vector<std::string>& args,
                      std::string_view configDir);
// What configDir remembers; off when it remembers nothing readable.
bool RememberedLongNames(const Dos& dos, std::string_view configDir);
// Keeps the choice for the next runs (the whole file replaced safely).
[[nodiscard]] DosCode RememberLongNames(const Dos& dos, std::string_view configDir, bool on);

}  // namespace wyn
