// The DOS internal commands that show or change the current drive and
// directory, which WynFM runs itself as COMMAND.COM did: a lone drive letter
// with colon ("D:"), and CD or CHDIR with at most one DOS path ("CD", "cd SUB",
// "CD..", "chdir C:\DOC", "CD D:"). Anything more (a second word, host paths
// with "/", shell syntax) is left to the interpreter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wyn {

class Dos;

bool IsDirectoryCommand(std::string_view command);

// Runs one; what it prints (CP437, lines ended by CR LF; empty when it prints
// nothing). nullopt when the command is not one of them.
std::optional<std::string> RunDirectoryCommand(Dos& dos, std::string_view command);

// Makes a host directory the DOS current drive and directory; false, changing
// nothing, when it lies outside every drive or cannot be entered.
bool EnterHostDirectory(Dos& dos, const std::string& hostDir);

}  // namespace wyn
