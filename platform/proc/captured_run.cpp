/*
 * Runs a host command with no terminal, input from /dev/null and both output streams in one pipe,
 * keeps only the newest bytes, then reaps the child.
 */
#include "platform/proc/captured_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/fd_io.h"
#include "platform/proc/child_exec.h"
#include "platform/proc/child_guards.h"

namespace wyn {

ProgramResult RunHostProgramCaptured(const HostCommand& cmd, std::string& output, size_t keep) {
    output.clear();
    ProgramResult result;
    ChildExec exec(cmd, result.code);
    if (result.code != kDosOk) return result;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.code = kDosInsufficientMemory;
        return result;
    }
    // Both ends are close-on-exec; dup2 in the child clears that flag on its copies, so only
    // standard output and error carry the write end into the program.
    UniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
    // Opened before the fork: the child may only make async-signal-safe calls.
    UniqueFd nullFd(open("/dev/null", O_RDONLY | O_CLOEXEC));
    WaitSignals signals;
    const pid_t pid = exec.Launch(&signals.OldMask(), [&] {
        // Without a controlling terminal the tool cannot open /dev/tty to ask.
        setsid();
        if (nullFd.Valid()) dup2(nullFd.Get(), STDIN_FILENO);
        else close(STDIN_FILENO);
        dup2(writeEnd.Get(), STDOUT_FILENO);
        dup2(writeEnd.Get(), STDERR_FILENO);
    });
    if (pid < 0) {
        result.code = kDosInsufficientMemory;
        return result;
    }
    // Unless the parent's copy of the write end closes, the read loop never sees end of file.
    writeEnd.Reset();
    // Blocks until the exec succeeds or the child reports failure; a failed child exits at once,
    // so the loop below still ends.
    result.code = exec.ReadReport();
    char buf[4096];
    for (;;) {
        const ssize_t n = read(readEnd.Get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output.append(buf, static_cast<size_t>(n));
        // Trimming only past twice keep bounds memory without erasing on every read: with keep
        // 4096 the buffer passes 8192 bytes, then drops to its last 4096.
        if (output.size() > 2 * keep) output.erase(0, output.size() - keep);
    }
    if (output.size() > keep) output.erase(0, output.size() - keep);
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    if (result.code != kDosOk) return result;
    if (r == pid) result.exitCode = ShellExitCode(status, result.exitCode);
    return result;
}

std::string LastOutputLine(const std::string& output) {
    size_t end = output.size();
    while (end > 0) {
        // Walks back one line at a time: for "ok\n  \n" the empty tail and the line of blanks are
        // skipped and "ok" is returned.
        const size_t start = output.find_last_of("\r\n", end - 1);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        const std::string line = output.substr(from, end - from);
        if (line.find_first_not_of(" \t") != std::string::npos) return line;
        if (start == std::string::npos) break;
        end = start;
    }
    return {};
}

}  // namespace wyn
