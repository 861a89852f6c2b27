// The Debian tools the archivers of the default configuration come down to, and
// the one line that tells a user which package to install when one is missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wyn {

class Environment;

// "arj is not installed (Debian package arj)".
std::string NotInstalledText(std::string_view tool, std::string_view package);

// The Debian package of an archiver's program word ("arj", "unzip" ...), for
// the tools this system knows; nullopt for any other word.
std::optional<std::string> ArchiverPackage(std::string_view tool);

// The line for a command whose program is a known archiver by its bare name
// that PATH does not hold; nullopt when there is nothing to say.
std::optional<std::string> MissingArchiverText(const Environment& env, std::string_view commandLine);

}  // namespace wyn
