#include "platform/proc/pty_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fd_io.h"
#include "platform/proc/child_exec.h"
#include "platform/proc/child_guards.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/stop_request.h"

namespace wyn {
namespace {

// The session a process belongs to, from /proc; -1 when it cannot be read.
pid_t SessionOf(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* f = std::fopen(path, "re");
    if (f == nullptr) return -1;
    char buf[512];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // "pid (name) state ppid pgrp session ...": the name may hold anything, so from its last ')'.
    const char* close = std::strrchr(buf, ')');
    char state = 0;
    int ppid = 0, pgrp = 0, session = -1;
    if (close == nullptr || std::sscanf(close + 1, " %c %d %d %d", &state, &ppid, &pgrp, &session) != 4) return -1;
    return session;
}

}  // namespace

PtyChild::~PtyChild() {
    if (master_ >= 0) close(master_);  // the child gets SIGHUP
    master_ = -1;
    if (pid_ > 0) Wait();
}

DosCode PtyChild::Start(const HostCommand& cmd, int cols, int rows) {
    Environment env(cmd.env);
    env.Set("TERM", "dumb");
    env.Set("COLUMNS", std::to_string(cols));
    env.Set("LINES", std::to_string(rows));
    HostCommand withTerminal = cmd;
    withTerminal.env = env.Entries();
    DosCode code = kDosOk;
    ChildExec exec(withTerminal, code);
    if (code != kDosOk) return code;
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols > 0 ? cols : 80);
    ws.ws_row = static_cast<unsigned short>(rows > 0 ? rows : 24);
    int master = -1;
    sigset_t none;
    sigemptyset(&none);
    const pid_t pid = exec.Launch(&none, [] {}, [&] { return forkpty(&master, nullptr, nullptr, &ws); });
    if (pid < 0) return kDosInsufficientMemory;
    fcntl(master, F_SETFD, FD_CLOEXEC);
    master_ = master;
    pid_ = pid;
    if (const DosCode failed = exec.ReadReport(); failed != kDosOk) {
        close(master_);
        master_ = -1;
        Wait();
        return failed;
    }
    return kDosOk;
}

bool PtyChild::Pump(int timeoutMs, const std::function<void(std::string_view)>& onOutput) {
    if (master_ < 0) return false;
    struct pollfd p {master_, POLLIN, 0};
    const int r = poll(&p, 1, timeoutMs);
    if (r < 0) return errno == EINTR;
    if (r == 0) return true;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
        onOutput(std::string_view(buf, static_cast<size_t>(n)));
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // EIO: the child's side is closed.
    close(master_);
    master_ = -1;
    return false;
}

DosCode PtyChild::SendInput(std::string_view bytes) {
    if (master_ < 0) return kDosInvalidHandle;
    const int err = WriteAll(master_, bytes);
    return err == 0 ? kDosOk : DosCodeFromErrno(err);
}

void PtyChild::Resize(int cols, int rows) {
    if (master_ < 0) return;
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
}

bool PtyChild::Signal(int sig) {
    if (pid_ <= 0) return false;
    // The child leads a session of its own. What it started gets the signal, the
    // child (a shell, as a rule) only if it runs nothing else: it ends when they
    // do, and a session leader that ended first would hang the others up before
    // they could tidy up (an archiver then leaves its half-made archive).
    bool sent = false;
    if (DIR* proc = opendir("/proc")) {
        while (const dirent* e = readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(e->d_name, &end, 10);
            if (pid <= 0 || *end != '\0' || pid == pid_) continue;
            if (SessionOf(static_cast<pid_t>(pid)) == pid_ && kill(static_cast<pid_t>(pid), sig) == 0) sent = true;
        }
        closedir(proc);
    }
    return sent || kill(pid_, sig) == 0;
}

int PtyChild::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    pid_ = -1;
    if (r < 0) return -1;
    return ShellExitCode(status, -1);
}

ProgramResult RunInPty(const HostCommand& cmd, int cols, int rows,
                       const std::function<void(std::string_view)>& onOutput,
                       const std::function<std::string()>& pollInput) {
    ProgramResult result;
    PtyChild child;
    result.code = child.Start(cmd, cols, rows);
    if (result.code != kDosOk) return result;
    bool passedOn = false;
    while (child.Pump(50, onOutput)) {
        // A stop asked of us goes on to the program (and what it started), and
        // the wind-up waits for its end: it may have files of its own to tidy.
        if (!passedOn && StopSignal() != 0) passedOn = child.Signal(kStopSignalForChildren);
        if (pollInput) {
            const std::string keys = pollInput();
            // Keys the child no longer takes (it is ending) are of no use to anyone.
            if (!keys.empty()) IgnoreError(child.SendInput(keys));
        }
    }
    result.exitCode = child.Wait();
    return result;
}

}  // namespace wyn
