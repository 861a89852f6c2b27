#include "platform/proc/mirrored_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/proc/child_exec.h"
#include "platform/proc/child_guards.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/fd_io.h"
#include "platform/stop_request.h"

namespace wyn {
namespace {

// The real terminal in raw mode for the time of the relay: every key goes to the child as it is.
class RawTerminal {
public:
    RawTerminal(int fd, const termios& cooked) : fd_(fd), cooked_(cooked) {
        termios raw = cooked;
        cfmakeraw(&raw);
        ok_ = tcsetattr(fd_, TCSADRAIN, &raw) == 0;
    }
    ~RawTerminal() {
        if (ok_) tcsetattr(fd_, TCSADRAIN, &cooked_);
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

private:
    int fd_;
    termios cooked_;
    bool ok_;
};

// SIGWINCH held except while waiting in ppoll, where it interrupts the wait (the
// handler does nothing: the size is read again after every wait).
class ResizeWakeup {
public:
    ResizeWakeup() {
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sigaction(SIGWINCH, &sa, &old_);
        sigset_t winch;
        sigemptyset(&winch);
        sigaddset(&winch, SIGWINCH);
        sigprocmask(SIG_BLOCK, &winch, &oldMask_);
        sigprocmask(SIG_SETMASK, nullptr, &waitMask_);
        sigdelset(&waitMask_, SIGWINCH);
    }
    ~ResizeWakeup() {
        sigaction(SIGWINCH, &old_, nullptr);
        sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
    }
    ResizeWakeup(const ResizeWakeup&) = delete;
    ResizeWakeup& operator=(const ResizeWakeup&) = delete;
    const sigset_t* WaitMask() const { return &waitMask_; }

private:
    struct sigaction old_ {};
    sigset_t oldMask_, waitMask_;
};

// SIGPIPE ignored while relaying, so a reader that went away is a failed write, not our end.
class NoSigpipe {
public:
    NoSigpipe() {
        struct sigaction ign {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGPIPE, &ign, &old_);
    }
    ~NoSigpipe() { sigaction(SIGPIPE, &old_, nullptr); }
    NoSigpipe(const NoSigpipe&) = delete;
    NoSigpipe& operator=(const NoSigpipe&) = delete;

private:
    struct sigaction old_ {};
};


// The child of a run; Start returns 0 or the start-failure code of RunHostProgram.
class RunningChild {
public:
    ~RunningChild() {
        if (pid_ > 0) Wait(0);
    }
    // setupFds runs in the child before chdir and exec (async-signal-safe calls only).
    template <typename SetupFds>
    DosCode Start(const HostCommand& cmd, const sigset_t& childMask, SetupFds setupFds) {
        DosCode code = kDosOk;
        ChildExec exec(cmd, code);
        if (code != kDosOk) return code;
        const pid_t pid = exec.Launch(&childMask, [&] {
            signal(SIGPIPE, SIG_DFL);
            signal(SIGWINCH, SIG_DFL);
            setupFds();
        });
        if (pid < 0) return kDosInsufficientMemory;
        pid_ = pid;
        if (const DosCode failed = exec.ReadReport(); failed != kDosOk) {
            Wait(0);
            return failed;
        }
        return kDosOk;
    }
    // Reaps the child (flags 0 waits, WNOHANG asks); true once it is reaped.
    bool Wait(int flags) {
        if (pid_ <= 0) return true;
        int status = 0;
        pid_t r;
        do {
            r = waitpid(pid_, &status, flags);
        } while (r < 0 && errno == EINTR);
        if (r == 0) return false;
        pid_ = -1;
        if (r > 0) exitCode_ = ShellExitCode(status, exitCode_);
        return true;
    }
    int ExitCode() const { return exitCode_; }
    // A stop asked of us goes on, once, to the child (and, for one that leads a
    // session of its own, to what it started); the wind-up waits for its end.
    void PassOnStop(bool group) {
        if (pid_ <= 0 || passedOn_ || StopSignal() == 0) return;
        passedOn_ = true;
        kill(group ? -pid_ : pid_, kStopSignalForChildren);
    }

private:
    pid_t pid_ = -1;
    bool passedOn_ = false;
    int exitCode_ = 0;
};

// How long a wait may last before asking whether the child ended: a program it
// left running in the background may keep the output open.
constexpr int kCheckMs = 200;

ProgramResult RunOnPty(Console* console, const HostCommand& cmd, const OutputSink& onOutput) {
    ProgramResult result;
    Handover handover(console);
    // Taken after the console gave the terminal back: the child's terminal starts as the user's.
    termios cooked {};
    if (tcgetattr(STDIN_FILENO, &cooked) != 0) return RunHostProgram(nullptr, cmd);
    winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size.ws_col = 80;
        size.ws_row = 25;
    }
    int masterFd = -1, slaveFd = -1;
    if (openpty(&masterFd, &slaveFd, nullptr, &cooked, &size) != 0) {
        result.code = kDosInsufficientMemory;
        return result;
    }
    UniqueFd master(masterFd), slave(slaveFd);
    fcntl(masterFd, F_SETFD, FD_CLOEXEC);
    fcntl(slaveFd, F_SETFD, FD_CLOEXEC);
    WaitSignals signals;
    RunningChild child;
    result.code = child.Start(cmd, signals.OldMask(), [slaveFd] {
        setsid();
        ioctl(slaveFd, TIOCSCTTY, 0);
        dup2(slaveFd, STDIN_FILENO);
        dup2(slaveFd, STDOUT_FILENO);
        dup2(slaveFd, STDERR_FILENO);
    });
    slave.Reset();  // the child's side ends when the child (and what it started) close it
    if (result.code != kDosOk) return result;

    RawTerminal raw(STDIN_FILENO, cooked);
    ResizeWakeup resize;
    bool keys = true, reaped = false;
    char buf[4096];
    for (;;) {
        child.PassOnStop(true);
        struct pollfd p[2] = {{master.Get(), POLLIN, 0}, {keys ? STDIN_FILENO : -1, POLLIN, 0}};
        const struct timespec check {0, reaped ? 0 : kCheckMs * 1000000L};
        const int r = ppoll(p, 2, &check, resize.WaitMask());
        winsize now {};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) == 0 && now.ws_col > 0 &&
            (now.ws_col != size.ws_col || now.ws_row != size.ws_row)) {
            size = now;
            ioctl(master.Get(), TIOCSWINSZ, &size);
        }
        if (r < 0 && errno != EINTR) break;
        if (r > 0 && (p[1].revents & (POLLIN | POLLHUP))) {
            const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            // Keys the child no longer takes (it is ending) are of no use to anyone.
            if (n > 0) IgnoreError(WriteAll(master.Get(), std::string_view(buf, static_cast<size_t>(n)), true));
            else if (n == 0 || (errno != EINTR && errno != EAGAIN)) keys = false;
        }
        if (r > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(master.Get(), buf, sizeof buf);
            if (n > 0) {
                const std::string_view chunk(buf, static_cast<size_t>(n));
                IgnoreError(WriteAll(STDOUT_FILENO, chunk, true));  // a closed terminal: the child runs on regardless
                onOutput(chunk);
                continue;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            break;  // EIO: nobody holds the child's side any more
        }
        // Nothing more to read and the child is gone: what it left running keeps its terminal to itself.
        if (r == 0) {
            if (reaped) break;
            reaped = child.Wait(WNOHANG);  // then what it wrote last is still read
        }
    }
    child.Wait(0);
    result.exitCode = child.ExitCode();
    return result;
}

ProgramResult RunOnPipes(Console* console, const HostCommand& cmd, const OutputSink& onOutput) {
    ProgramResult result;
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) return ProgramResult{kDosInsufficientMemory, 0};
    UniqueFd outRead(out[0]), outWrite(out[1]);
    if (pipe2(err, O_CLOEXEC) != 0) return ProgramResult{kDosInsufficientMemory, 0};
    UniqueFd errRead(err[0]), errWrite(err[1]);
    Handover handover(console);
    WaitSignals signals;
    NoSigpipe noSigpipe;
    RunningChild child;
    result.code = child.Start(cmd, signals.OldMask(), [o = out[1], e = err[1]] {
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
    });
    outWrite.Reset();
    errWrite.Reset();
    if (result.code != kDosOk) return result;

    UniqueFd* sources[2] = {&outRead, &errRead};
    bool relay[2] = {true, true};  // false once our own stdout/stderr refuse
    char buf[4096];
    bool reaped = false;
    while (outRead.Get() >= 0 || errRead.Get() >= 0) {
        child.PassOnStop(false);
        struct pollfd p[2] = {{outRead.Get(), POLLIN, 0}, {errRead.Get(), POLLIN, 0}};
        const int r = poll(p, 2, reaped ? 0 : kCheckMs);
        if (r < 0 && errno != EINTR) break;
        if (r == 0) {
            if (reaped) break;  // only a program it left running holds the pipes
            reaped = child.Wait(WNOHANG);
        }
        for (int i = 0; i < 2; ++i) {
            if (r <= 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(sources[i]->Get(), buf, sizeof buf);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                sources[i]->Reset();
                continue;
            }
            const std::string_view chunk(buf, static_cast<size_t>(n));
            if (relay[i]) relay[i] = WriteAll(i == 0 ? STDOUT_FILENO : STDERR_FILENO, chunk, true) == 0;
            std::string shown;
            shown.reserve(chunk.size() + 16);
            for (char c : chunk) {
                if (c == '\n') shown += '\r';
                shown += c;
            }
            onOutput(shown);
        }
    }
    child.Wait(0);
    result.exitCode = child.ExitCode();
    return result;
}

}  // namespace

ProgramResult RunHostProgramMirrored(Console* console, const HostCommand& cmd, const OutputSink& onOutput) {
    if (!onOutput) return RunHostProgram(console, cmd);
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return RunOnPty(console, cmd, onOutput);
    return RunOnPipes(console, cmd, onOutput);
}

}  // namespace wyn
