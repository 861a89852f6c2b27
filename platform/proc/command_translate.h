// DOS command text -> host shell text. The text reaches the shell as typed (as UTF-8),
// so host shell syntax works and no word changes because of the files that happen to
// exist; only what is plainly DOS is translated: a word with a drive letter and colon or a
// backslash (a DOS path on a mapped drive, shell-quoted; program names such as
// "WYNCOPY.EXE" in the program directory become the sibling executable without extension
// in command position), a program word the caller's stand-in replaces, and an 8.3 alias
// that stands for a different host name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wyn {

class Dos;

// Where the translation splits a command into words (a blank, a redirection, a pipe).
// Whatever finds the names in a command (the templates' file names that are inserted)
// must split where the translation does, or a name could reach the shell unquoted.
bool IsCommandWordBreak(char c);
// A word that starts with a drive letter and a colon ("C:", "d:\\x").
bool HasDrivePrefix(std::string_view word);

// POSIX shell quoting: safe words stay as they are, others go in single quotes.
std::string ShellQuote(std::string_view hostText);
// Whether a name typed into a command line would be read by a shell as more than a name
// (blanks, quotes, $, `, ;, &, |, <, >, (, ), wildcards, a leading # or ~ ...).
bool HoldsShellSyntax(std::string_view name);

// A DOS wildcard name as a host glob that matches without regard to case ("*.TXT" ->
// "*.[tT][xX][tT]", "*.*" -> "*"); other shell characters are escaped.
std::string GlobFromDosPattern(std::string_view pattern);

// The words of a program that a program word in command position stands for, which the
// program that runs commands knows of (a DOS program served by a helper of its own);
// nullopt for a word it has nothing for.
using ProgramStandIn = std::function<std::optional<std::vector<std::string>>(std::string_view programWord)>;

// programHostDir: the folder of the running programs, for the sibling-tool rule.
std::string TranslateCommand(const Dos& dos, std::string_view dosCommand, std::string_view programHostDir,
                             const ProgramStandIn& standIn = {});

// A configured DOS command (a program and its switches, "arj e", "pkunpak") as the
// words of a program run without a shell: the program as TranslateCommand finds it (the
// stand-in's words for a word it knows, a DOS path as its host file), other DOS paths as
// host paths, other words as typed. nullopt when it is empty or holds shell syntax, which
// only a shell could carry out.
std::optional<std::vector<std::string>> CommandWords(const Dos& dos, std::string_view dosCommand,
                                                     std::string_view programHostDir,
                                                     const ProgramStandIn& standIn = {});

// The host path of one program named by a DOS path (sibling rule included), or by a
// host path of an existing file; nullopt when the path cannot be on the host.
std::optional<std::string> ProgramHostPath(const Dos& dos, std::string_view dosPath, std::string_view programHostDir);

}  // namespace wyn
