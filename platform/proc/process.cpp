#include "platform/proc/process.h"

#include "platform/proc/child_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/proc/child_guards.h"
#include "platform/console.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/dos/print_dest.h"
#include "platform/stop_request.h"

namespace wyn {
namespace {

}  // namespace

DosCode DosExecCode(int err) {
    switch (err) {
        case ENOENT: return kDosFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return kDosPathNotFound;
        case EACCES:
        case EPERM:
        case ETXTBSY:
        case EISDIR: return kDosAccessDenied;
        case ENOMEM:
        case E2BIG:
        case EAGAIN: return kDosInsufficientMemory;
        case ENOEXEC:
        case ELIBBAD:
        case EINVAL: return kDosBadFormat;
        default: return kDosGeneralFailure;
    }
}

std::string ResolveProgramPath(const Environment& env, std::string_view program) {
    if (program.empty()) return {};
    if (program.find('/') != std::string_view::npos) return std::string(program);
    return FindOnPath(env, program);
}

HostCommand InterpreterCommand(const Environment& env, std::string_view line) {
    HostCommand cmd;
    const auto comspec = env.Get("COMSPEC");
    cmd.program = comspec && !comspec->empty() ? *comspec : "/bin/sh";
    // A tail as DOS programs build it: "/C command".
    std::string_view rest = line;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.size() >= 2 && rest[0] == '/' && (rest[1] == 'C' || rest[1] == 'c') &&
        (rest.size() == 2 || rest[2] == ' ')) {
        rest.remove_prefix(2);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    if (!rest.empty()) cmd.args = {"-c", std::string(rest)};
    cmd.env = env.Entries();
    return cmd;
}

ProgramResult RunHostProgram(Console* console, const HostCommand& cmd) {
    ProgramResult result;
    ChildExec exec(cmd, result.code);
    if (result.code != kDosOk) return result;
    if (!exec.OpenReport()) {
        result.code = kDosInsufficientMemory;
        return result;
    }
    Handover handover(console);
    WaitSignals signals;
    const pid_t pid = fork();
    if (pid < 0) {
        exec.CloseReport();
        result.code = kDosInsufficientMemory;
        return result;
    }
    if (pid == 0) {
        ResetChildSignals(signals.OldMask());
        exec.ExecInChild();
    }
    result.code = exec.ReadReport();
    int status = 0;
    pid_t r;
    bool passedOn = false;
    for (;;) {
        // A stop asked of us goes on to the program, and the wind-up waits for its end.
        if (!passedOn && StopSignal() != 0) {
            (void)kill(pid, kStopSignalForChildren);
            passedOn = true;
        }
        r = waitpid(pid, &status, 0);
        if (r >= 0 || errno != EINTR) break;
    }
    if (result.code != kDosOk) return result;
    if (r == pid) result.exitCode = ShellExitCode(status, result.exitCode);
    return result;
}

}  // namespace wyn

namespace wyn {
bool HostFileIsExecutable(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::access(hostPath.c_str(), X_OK) == 0;
}
}  // namespace wyn
