// What every run of a child holds for its time: the console handed over, and
// SIGINT/SIGQUIT ignored with SIGCHLD held while waiting (as system() does).
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include "platform/console.h"

namespace wyn {

class WaitSignals {
public:
    // Without ignoreInterrupts only SIGCHLD is held (for a child that has the
    // terminal's keys to itself).
    explicit WaitSignals(bool ignoreInterrupts = true) : ignored_(ignoreInterrupts) {
        if (ignored_) {
            struct sigaction ign {};
            ign.sa_handler = SIG_IGN;
            sigemptyset(&ign.sa_mask);
            sigaction(SIGINT, &ign, &oldInt_);
            sigaction(SIGQUIT, &ign, &oldQuit_);
        }
        sigset_t chld;
        sigemptyset(&chld);
        sigaddset(&chld, SIGCHLD);
        sigprocmask(SIG_BLOCK, &chld, &oldMask_);
    }
    ~WaitSignals() {
        if (ignored_) {
            sigaction(SIGINT, &oldInt_, nullptr);
            sigaction(SIGQUIT, &oldQuit_, nullptr);
        }
        sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
    }
    WaitSignals(const WaitSignals&) = delete;
    WaitSignals& operator=(const WaitSignals&) = delete;
    const sigset_t& OldMask() const { return oldMask_; }

private:
    bool ignored_;
    struct sigaction oldInt_ {}, oldQuit_ {};
    sigset_t oldMask_;
};

// In the child just after the fork: the signals the parent ignores while it waits go
// back to their defaults and the signal mask to the given one. Async-signal-safe.
inline void ResetChildSignals(const sigset_t& mask) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
}

// The exit code a shell reports for a waited status: the program's own code, or 128
// plus the signal that ended it; `otherwise` for a status that is neither.
inline int ShellExitCode(int status, int otherwise) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return otherwise;
}

// Console hand-over for the time of a run (the console may be null).
class Handover {
public:
    explicit Handover(Console* c) : c_(c) {
        if (c_) c_->Suspend();
    }
    ~Handover() {
        if (c_) c_->Resume();
    }
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;

private:
    Console* c_;
};

}  // namespace wyn
