/*
 * Recognises the directory commands handled here: a lone drive "D:", and CD or CHDIR with at most
 * one DOS path. It carries them out on the DOS services and returns the text DOS would print.
 * Parse alone decides what counts as such a command, and IsDirectoryCommand only asks it; anything
 * it refuses is left to the interpreter. EnterHostDirectory makes a host directory the current DOS
 * drive and directory.
 */
#include "fm/shell/directory_commands.h"

#include "platform/ascii_case.h"
#include "platform/blank_text.h"
#include "platform/dos/dos.h"
#include "platform/proc/command_translate.h"

namespace wyn {
namespace {

constexpr const char* kInvalidDrive = "Invalid drive specification\r\n";
constexpr const char* kInvalidDirectory = "Invalid directory\r\n";

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsDriveOnly(std::string_view s) { return s.size() == 2 && IsLetter(s[0]) && s[1] == ':'; }

struct Parsed {
    bool drive = false;  // a lone "D:"
    std::string_view argument;  // of CD/CHDIR, trimmed
};

std::optional<Parsed> Parse(std::string_view command) {
    command = TrimBlanks(command);
    if (IsDriveOnly(command)) return Parsed{true, command};
    // Only the first five characters are upper-cased, which is enough for "CHDIR": "chdir\dos"
    // gives verb 5 and the argument "\dos".
    const std::string upper = AsciiUpper(command.substr(0, 5));
    size_t verb = 0;
    if (upper.rfind("CHDIR", 0) == 0) verb = 5;
    else if (upper.rfind("CD", 0) == 0) verb = 2;
    else return std::nullopt;
    // "CD..", "CD\" and "CD " as DOS reads them; "cdrecord" is another program.
    if (command.size() > verb && command[verb] != ' ' && command[verb] != '\t' && command[verb] != '.' &&
        command[verb] != '\\')
        return std::nullopt;
    const std::string_view arg = TrimBlanks(command.substr(verb));
    // One DOS path at most: a second word, a host path or shell syntax is the interpreter's.
    if (arg.find_first_of(" \t/") != std::string_view::npos || HoldsShellSyntax(arg)) return std::nullopt;
    return Parsed{false, arg};
}

std::string UpperDrive(std::string dir) {
    if (!dir.empty()) dir[0] = AsciiUpper(dir[0]);
    return dir;
}

}  // namespace

bool IsDirectoryCommand(std::string_view command) { return Parse(command).has_value(); }

std::optional<std::string> RunDirectoryCommand(Dos& dos, std::string_view command) {
    const std::optional<Parsed> p = Parse(command);
    if (!p) return std::nullopt;
    if (p->drive) {
        if (!dos.DriveExists(p->argument[0]) || dos.SelectDrive(p->argument[0]) != kDosOk) return kInvalidDrive;
        return std::string();
    }
    // A bare CD prints the current directory of the current drive with its drive letter in
    // capitals, such as "C:\DOS".
    if (p->argument.empty()) return UpperDrive(dos.CurrentDir()) + "\r\n";
    // CD with only a drive prints that drive's current directory without selecting the drive.
    if (IsDriveOnly(p->argument)) {
        std::string dir;
        if (!dos.DriveExists(p->argument[0]) || dos.GetCurrentDir(p->argument[0], dir) != kDosOk) return kInvalidDrive;
        return UpperDrive(dir) + "\r\n";
    }
    // A path that names an unknown drive is reported as a drive error, not a directory error.
    if (p->argument.size() >= 2 && p->argument[1] == ':' && !dos.DriveExists(p->argument[0])) return kInvalidDrive;
    if (dos.ChangeDir(p->argument) != kDosOk) return kInvalidDirectory;
    return std::string();
}

bool EnterHostDirectory(Dos& dos, const std::string& hostDir) {
    const std::optional<std::string> dosDir = dos.DosPathOf(hostDir);
    // Only a DOS path that starts with a drive letter and a colon can be entered.
    if (!dosDir || dosDir->size() < 2 || (*dosDir)[1] != ':') return false;
    const char before = dos.CurrentDrive();
    // If ChangeDir fails, the drive chosen before is selected again, so a failure leaves the
    // current drive as it was.
    if (dos.SelectDrive((*dosDir)[0]) != kDosOk) return false;
    if (dos.ChangeDir(*dosDir) != kDosOk) {
        IgnoreError(dos.SelectDrive(before));  // the drive it was on a moment ago
        return false;
    }
    return true;
}

}  // namespace wyn
