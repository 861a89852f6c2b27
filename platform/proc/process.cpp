#include "platform/proc/process.h"

#include "platform/proc/child_exec.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <optional>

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

namespace {

// For the time of a job: SIGTERM, SIGHUP and SIGINT only record a stop, which the
// wait passes on to the job; the handlers found are put back afterwards.
class DeferredStops {
public:
    DeferredStops() {
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], nullptr, &previous_[i]);
        DeferStopSignals();
    }
    ~DeferredStops() {
        for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    }
    DeferredStops(const DeferredStops&) = delete;
    DeferredStops& operator=(const DeferredStops&) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
    struct sigaction previous_[std::size(kSignals)] {};
};

// Makes a process group the terminal's foreground one; from the background as
// well, where the kernel would stop us for trying.
void GiveTerminalTo(int fd, pid_t group) {
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    (void)tcsetpgrp(fd, group);
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The terminal on standard input when this process's group holds it in the
// foreground; -1 otherwise (no terminal, or run in the background).
int ForegroundTerminal() {
    if (!isatty(STDIN_FILENO)) return -1;
    return tcgetpgrp(STDIN_FILENO) == getpgrp() ? STDIN_FILENO : -1;
}

ProgramResult RunChild(Console* console, const HostCommand& cmd, bool asJob) {
    ProgramResult result;
    ChildExec exec(cmd, result.code);
    if (result.code != kDosOk) return result;
    Handover handover(console);
    std::optional<DeferredStops> deferred;
    if (asJob) deferred.emplace();
    // A job has the terminal to itself, so a Ctrl-C there reaches it and not us;
    // otherwise the interrupt keys reach both, and we sit them out as system() does.
    WaitSignals signals(!asJob);
    const int terminal = asJob ? ForegroundTerminal() : -1;
    const pid_t pid = exec.Launch(&signals.OldMask(), [&] {
        if (!asJob) return;
        // Both sides set the group and the terminal, whichever runs first.
        (void)setpgid(0, 0);
        if (terminal >= 0) GiveTerminalTo(terminal, getpid());
        signal(SIGTERM, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
    });
    if (pid < 0) {
        result.code = kDosInsufficientMemory;
        return result;
    }
    if (asJob) {
        (void)setpgid(pid, pid);
        if (terminal >= 0) GiveTerminalTo(terminal, pid);
    }
    result.code = exec.ReadReport();
    int status = 0;
    pid_t r;
    bool passedOn = false;
    for (;;) {
        // A stop asked of us goes on to the program (to all a job started), and the
        // wind-up waits for its end.
        if (!passedOn && StopSignal() != 0) {
            (void)kill(asJob ? -pid : pid, kStopSignalForChildren);
            passedOn = true;
        }
        r = waitpid(pid, &status, asJob ? WUNTRACED : 0);
        if (r == pid && WIFSTOPPED(status)) {
            // Suspended at the terminal (Ctrl-Z): so are we, as the shell expects of
            // its job; continued, the job gets the terminal back and goes on.
            if (terminal >= 0) GiveTerminalTo(terminal, getpgrp());
            (void)raise(SIGSTOP);
            if (terminal >= 0) GiveTerminalTo(terminal, pid);
            (void)kill(-pid, SIGCONT);
            continue;
        }
        if (r >= 0 || errno != EINTR) break;
    }
    if (terminal >= 0) GiveTerminalTo(terminal, getpgrp());
    if (result.code != kDosOk) return result;
    if (r == pid) result.exitCode = ShellExitCode(status, result.exitCode);
    return result;
}

}  // namespace

ProgramResult RunHostProgram(Console* console, const HostCommand& cmd) { return RunChild(console, cmd, false); }

ProgramResult RunHostJob(const HostCommand& cmd) { return RunChild(nullptr, cmd, true); }

}  // namespace wyn

namespace wyn {
bool HostFileIsExecutable(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return ::access(hostPath.c_str(), X_OK) == 0;
}
}  // namespace wyn
