// The DOS archivers' command lines (pkzip, pkunzip, pkpak, pkunpak with their
// options, a list file after "@") turned into runs of the Debian tools: Info-ZIP
// zip and unzip for ZIP, arc for ARC. Names always reach the tools as data:
// after "--" for zip, as escaped patterns for unzip, after the archive for arc.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wyn {

enum class DosArchiver { None, PkZip, PkUnzip, PkPak, PkUnpak };

// "pkzip", "PKZIP.EXE", "/x/pkunzip" ... -> the archiver; None for any other name.
DosArchiver DosArchiverNamed(std::string_view name);

// A file that arc cannot take under its own name (ARC keeps names of at most 8 + 3
// characters and asks about any other): it is added through a link of a short name.
struct StagedName {
    size_t arg = 0;         // the argument that names it
    std::string shortName;  // "VERYLO~1.TEX"
    std::string original;   // the absolute path of the file
};

// One run of a real tool.
struct ToolRun {
    std::string tool;              // the program ("zip", "unzip", "arc")
    std::string package;           // the Debian package that has it
    std::vector<std::string> args; // without argv[0]
    std::string cwd;               // "" to stay where we are
    std::vector<StagedName> staged;
    // Files to remove once the tool succeeded (a move whose files went in through links).
    std::vector<std::string> removeAfter;
};

// What a call comes to: the run, or the reason it cannot be made.
struct AdapterPlan {
    ToolRun run;
    std::string error;  // one line for the user; empty when run holds the run
};

// Reads a list file: one name a line, CR LF or LF, blank lines left out.
// False when the file cannot be read.
bool ReadNameList(const std::string& hostPath, std::vector<std::string>& names);

// args: what followed the program name. cwd: the folder the call was made in (for
// the archive path when extraction moves into the destination).
AdapterPlan PlanArchiverCall(DosArchiver archiver, const std::vector<std::string>& args, const std::string& cwd);

// The name arc stores for a file name that does not fit 8 + 3 characters: up to six
// characters of the name, "~" and a number, and up to three of the extension, upper case.
std::string ArcShortName(std::string_view name, int number);
// Whether arc takes the name as it is.
bool FitsArcName(std::string_view name);

// The adapter's exit code for a tool's: unzip's 1 means warnings only (the extra bytes
// of every self-extracting archive, say) with everything extracted, so it is success;
// every other non-zero code, arc's 1 among them, stays a failure.
int AdapterExitCode(std::string_view tool, int toolExitCode);

// unzip takes names as wildcard patterns: every character that it would read as a
// pattern (and a leading "-", which it would read as an option) is put in brackets.
std::string UnzipLiteralPattern(std::string_view name);

}  // namespace wyn
