// Running host programs in DOS terms: the terminal is handed to the child and taken back,
// SIGINT and SIGQUIT are ignored while waiting (as system() does), and start failures come
// back as the DOS codes of EXEC.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_code.h"

namespace wyn {

class Console;
class Environment;

struct ProgramResult {
    // 0 the child ran; else why it could not start: 2 not found, 3 path (or working
    // directory) not found, 5 access denied, 8 not enough memory, 11 bad format.
    DosCode code = kDosOk;
    int exitCode = 0;  // the child's exit code; 128 + signal number when a signal ended it
};

// What the child gets: program (a path, or a name looked up on env's PATH), its arguments
// (without argv[0]), the environment block, and its working directory on the host.
struct HostCommand {
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string cwd;
};

// The start-failure code for an errno of chdir/exec.
DosCode DosExecCode(int err);

// Runs the child and waits for it. console (may be null) is suspended before and resumed after.
ProgramResult RunHostProgram(Console* console, const HostCommand& cmd);

// Runs the child as a shell runs a job, for a program without a screen of its own:
// in a process group of its own that holds the terminal while it runs (when ours
// did), so that the terminal's keys reach it alone. SIGTERM, SIGHUP or SIGINT sent
// to us meanwhile goes on to the whole group as SIGTERM and the wait goes on
// until the child has ended; StopSignal() then tells, and the caller ends by it.
ProgramResult RunHostJob(const HostCommand& cmd);

// The command interpreter for a host command line: COMSPEC when set, else /bin/sh; the DOS
// switch "/C" becomes "-c". An empty command gives an interactive interpreter.
HostCommand InterpreterCommand(const Environment& env, std::string_view hostCommandLine);

// Resolves a program name against env's PATH ("" when not found); a name with a slash is
// taken as it is.
std::string ResolveProgramPath(const Environment& env, std::string_view program);

}  // namespace wyn

namespace wyn {
// Whether the host file may be run as a program (a regular file with an execute bit for us).
bool HostFileIsExecutable(const std::string& hostPath);
}  // namespace wyn
