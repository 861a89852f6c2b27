// The real host name behind a DOS name, for showing beside it: an alias such as
// LONGFI~1.TXT tells the user little about which file it is. Display only; every
// operation goes on naming the entry by its DOS name.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace wyn {

// Whether the entry's host name is something else than its DOS name (an alias,
// or a name the code page cannot spell); letter case aside, a valid 8.3 name is
// its own host name.
bool HostNameDiffers(const DosDirEntry& e);
// The same for a DOS name (CP437, in any letter case) and the host name it was listed under.
bool HostNameDiffers(std::string_view dosName, std::string_view hostName);

// The host name (UTF-8, or whatever bytes the host has) of the entry a DOS path
// names, when it differs from the DOS name; "" otherwise or when there is no such entry.
std::string DifferingHostName(const Dos& dos, std::string_view path);

}  // namespace wyn
