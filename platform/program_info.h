// --help and --version, as every Linux program answers them: before the
// terminal is taken, on standard output, with exit code 0. Only these two exact
// words, alone on the command line, are taken; anything else keeps its DOS meaning.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wyn {

// The version of the shell's programs, as --version prints it (UTF-8).
inline constexpr std::string_view kShellVersion = "v0.05\u03B1";

// The line --version prints: "wynfm (The Kestral Shell) v0.05α".
std::string VersionLine(std::string_view program);

// When the arguments are exactly "--help" or "--version", writes the usage text
// (UTF-8, ending in a newline) or the version line to standard output and gives
// the exit code: 0, or 1 when standard output could not take it.
std::optional<int> AnswerInfoOption(int argc, char** argv, std::string_view program, std::string_view usage);

}  // namespace wyn
