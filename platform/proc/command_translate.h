// DOS command text -> host shell text. Words that are DOS paths on mapped drives, or names
// of existing entries of the current directory (aliases included), become the real host
// names, shell-quoted where needed; program names such as "WYNCOPY.EXE" in the program
// directory become the sibling executable without extension. Everything else the user
// typed passes unchanged (as UTF-8), so host shell syntax still works; a file name, though,
// never reaches the shell unquoted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wyn {

class Dos;

// POSIX shell quoting: safe words stay as they are, others go in single quotes.
std::string ShellQuote(std::string_view hostText);

// A DOS wildcard name as a host glob that matches without regard to case ("*.TXT" ->
// "*.[tT][xX][tT]", "*.*" -> "*"); other shell characters are escaped.
std::string GlobFromDosPattern(std::string_view pattern);

// programHostDir: the folder of the running programs, for the sibling-tool rule.
std::string TranslateCommand(const Dos& dos, std::string_view dosCommand, std::string_view programHostDir);

// The host path of one program named by a DOS path (sibling rule included); nullopt when
// the path cannot be on the host.
std::optional<std::string> ProgramHostPath(const Dos& dos, std::string_view dosPath, std::string_view programHostDir);

}  // namespace wyn
