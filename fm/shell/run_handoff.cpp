/*
 * Turns a command into what the session record carries to the resident launcher, and turns it back
 * into a host command there. StoreHandOff fills pendingProgram and pendingTail only when both fit,
 * and ClearHandOff empties them and lets the launcher end. PendingHostCommand reads that program
 * and tail: a tail starting with a "/c" word is translated and run through the interpreter, and
 * any other tail is split at blanks into host arguments. Either way the command runs in dos's
 * current directory, which EnterSessionDirectory can set from the active panel's path.
 */
#include "fm/shell/run_handoff.h"

#include "common/archiver_adapter.h"
#include "common/config/session_record.h"
#include "fm/panels/panel_record.h"
#include "platform/ascii_case.h"
#include "platform/proc/command_translate.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/environment.h"
#include "platform/proc/session_file.h"

namespace wyn {
namespace {

bool ContinuesName(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

}  // namespace

std::string InterpreterPath(const Environment& env) {
    const std::optional<std::string> comspec = env.Get("COMSPEC");
    return comspec && !comspec->empty() ? *comspec : std::string("/bin/sh");
}

std::string HandOffTail(std::string_view command) { return "/c " + std::string(command); }

bool HandOffFits(std::string_view interpreter, std::string_view command) {
    // The 3 counts the "/c " that HandOffTail puts in front, so the whole stored tail, not just
    // the command, must fit kCommandLen.
    return interpreter.size() <= SessionRecord::kCommandLen && 3 + command.size() <= SessionRecord::kCommandLen;
}

bool StoreHandOff(SessionRecord& s, std::string_view interpreter, std::string_view command) {
    if (!HandOffFits(interpreter, command)) return false;
    s.pendingProgram = std::string(interpreter);
    s.pendingTail = HandOffTail(command);
    // 0 keeps the launcher from ending while a command waits for it.
    s.launcherMayEnd = 0;
    return true;
}

void ClearHandOff(SessionRecord& s) {
    s.pendingProgram.clear();
    s.pendingTail.clear();
    s.launcherMayEnd = 1;
}

bool IsBuiltinDirCommand(std::string_view command) {
    while (!command.empty() && command.front() == ' ') command.remove_prefix(1);
    if (command.size() < 3 || AsciiUpper(command[0]) != 'D' || AsciiUpper(command[1]) != 'I' || AsciiUpper(command[2]) != 'R')
        return false;
    // The fourth character decides: "dirs" continues the name and is refused, while "DIR /W" and
    // "dir\sub" are taken.
    return command.size() == 3 || !ContinuesName(command[3]);
}

bool HasProgramExtension(std::string_view name) {
    // Only the text after the last point counts, so "A.EXE.TXT" is no program, and a name with no
    // point never is.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    for (char& c : ext) c = AsciiUpper(c);
    return ext == "COM" || ext == "EXE" || ext == "BAT";
}

std::string SessionStoreDir(const SessionFile& file) { return file.FileName() + ".xms"; }

std::string SessionCurrentDirectory(const SessionRecord& s) {
    PanelRecord active;
    // The record keeps the active panel as encoded bytes, and the path comes from decoding them.
    DecodePanelRecord(std::span<const uint8_t, PanelRecord::kSize>(s.activePanel), active);
    return active.path;
}

bool EnterSessionDirectory(Dos& dos, const SessionRecord& s) {
    const std::string dir = SessionCurrentDirectory(s);
    // The path must start with a drive letter and colon, as in "C:\DOC\"; a drive that cannot be
    // selected stops before ChangeDir is tried.
    if (dir.size() < 3 || dir[1] != ':' || dos.SelectDrive(dir[0]) != kDosOk) return false;
    // A trailing backslash is dropped except at a root: "C:\DOC\" becomes "C:\DOC", while "C:\"
    // stays as it is.
    return dos.ChangeDir(dir.size() > 3 && dir.back() == '\\' ? dir.substr(0, dir.size() - 1) : dir) == kDosOk;
}

HostCommand PendingHostCommand(const Dos& dos, const Environment& env, std::string_view program,
                               std::string_view tail, std::string_view programHostDir) {
    HostCommand cmd;
    std::string_view rest = tail;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // "/c" counts only as a whole word: "/C DIR" and a lone "/c" qualify, "/cd" does not.
    const bool viaInterpreter = rest.size() >= 2 && rest[0] == '/' && AsciiUpper(rest[1]) == 'C' &&
                                (rest.size() == 2 || rest[2] == ' ');
    if (viaInterpreter || program.empty()) {
        if (viaInterpreter) rest.remove_prefix(2);
        cmd = InterpreterCommand(env,
                                 TranslateCommand(dos, rest, programHostDir, ArchiverStandIn(std::string(programHostDir))));
        // A named program replaces the program of the interpreter command built from the
        // translated tail.
        if (!program.empty()) cmd.program = std::string(program);
    } else {
        cmd.program = std::string(program);
        size_t pos = 0;
        while (pos < rest.size()) {
            size_t end = rest.find(' ', pos);
            if (end == std::string_view::npos) end = rest.size();
            // The end > pos check means runs of blanks give no empty arguments; each word is
            // converted from CP437 to host text.
            if (end > pos) cmd.args.push_back(HostTextFromCp437(rest.substr(pos, end - pos)));
            pos = end + 1;
        }
        cmd.env = env.Entries();
    }
    // A current directory with no host path leaves cwd empty.
    cmd.cwd = dos.HostPath(dos.CurrentDir()).value_or("");
    return cmd;
}

}  // namespace wyn
