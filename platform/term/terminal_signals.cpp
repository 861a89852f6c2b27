#include "platform/term/terminal_signals.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/fd_io.h"
#include "platform/stop_request.h"

namespace wyn {

namespace {

constexpr size_t kMaxBytes = 1024;

struct RestoreState {
    volatile sig_atomic_t armed = 0;
    volatile sig_atomic_t installed = 0;
    volatile sig_atomic_t deferStops = 0;
    int fd = -1;
    int wakeFd = -1;
    termios saved{};
    termios raw{};
    char enter[kMaxBytes];
    size_t enterLen = 0;
    char leave[kMaxBytes];
    size_t leaveLen = 0;
};

RestoreState g_state;  // reached from signal handlers, so it cannot live in an object

// Every signal whose default action ends the process, so none of them can leave the
// terminal raw; then stop/continue and resize. SIGXFSZ is ignored instead: a write past
// the file-size limit then fails with EFBIG and is reported like a full disk.
constexpr int kAllSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,    SIGABRT,
                               SIGILL,  SIGTRAP,   SIGSYS,  SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                               SIGXCPU, SIGPIPE,   SIGIO,   SIGPWR,
#ifdef SIGSTKFLT
                               SIGSTKFLT,
#endif
                               SIGXFSZ, SIGTSTP,   SIGCONT, SIGWINCH};
struct sigaction g_previous[sizeof kAllSignals / sizeof kAllSignals[0]];
// The real-time signals end the process too; their numbers are known only at run time.
constexpr int kMaxRealTime = 64;
struct sigaction g_previousRealTime[kMaxRealTime];
struct sigaction g_previousFileSize {};

// Called from the handlers: WriteAll uses only write(2) without waiting for room
// (no allocation, no locks), so it is safe there. A terminal that takes no more
// is left as it is: from a handler there is nobody to tell.
void WriteRaw(int fd, const char* p, size_t n) { static_cast<void>(WriteAll(fd, p, n)); }

void Wake() {
    // A full wake pipe already holds a wake-up.
    if (g_state.wakeFd >= 0) WriteRaw(g_state.wakeFd, "w", 1);
}

void OnFatal(int sig) {
    const int saved = errno;
    RestoreTerminalNow();
    // The grace after a stop ran out: the program ends by the stop's own signal.
    if (sig == SIGALRM && StopSignal() != 0) sig = StopSignal();
    // SA_RESETHAND has put the default action back; raising again ends the
    // process the way the signal meant to (core dump for crashes).
    signal(sig, SIG_DFL);
    raise(sig);
    errno = saved;
}

// SIGTERM, SIGHUP and SIGINT while the console can wind the program up: the
// first is recorded and the program ends as at Esc, cleaning up after the
// operation under way; a second one, or the grace running out, ends it at once.
void OnStopRequest(int sig) {
    if (StopSignal() != 0) {
        OnFatal(sig);
        return;
    }
    const int saved = errno;
    RequestStop(sig);
    alarm(kStopGraceSeconds);
    Wake();
    errno = saved;
}

bool IsStopSignal(int sig) { return sig == SIGTERM || sig == SIGHUP || sig == SIGINT; }

void OnStop(int) {
    const int saved = errno;
    const bool wasArmed = g_state.armed;
    if (wasArmed) {
        WriteRaw(g_state.fd, g_state.leave, g_state.leaveLen);
        tcsetattr(g_state.fd, TCSADRAIN, &g_state.saved);
    }
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Continued: take the terminal over again.
    struct sigaction sa {};
    sa.sa_handler = OnStop;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTSTP, &sa, nullptr);
    if (wasArmed && g_state.armed) {
        tcsetattr(g_state.fd, TCSADRAIN, &g_state.raw);
        WriteRaw(g_state.fd, g_state.enter, g_state.enterLen);
    }
    Wake();
    errno = saved;
}

void OnContinue(int) {
    // Stopped by SIGSTOP (which cannot be caught): the modes may be gone.
    const int saved = errno;
    if (g_state.armed) {
        tcsetattr(g_state.fd, TCSADRAIN, &g_state.raw);
        WriteRaw(g_state.fd, g_state.enter, g_state.enterLen);
    }
    Wake();
    errno = saved;
}

void OnResize(int) {
    const int saved = errno;
    Wake();
    errno = saved;
}

void AtExit() { RestoreTerminalNow(); }

}  // namespace

void ArmTerminalRestore(int fd, const termios& saved, const termios& raw, std::string_view enterBytes,
                        std::string_view leaveBytes) {
    g_state.armed = 0;
    g_state.fd = fd;
    g_state.saved = saved;
    g_state.raw = raw;
    g_state.enterLen = std::min(enterBytes.size(), kMaxBytes);
    // An empty view may have no data pointer at all.
    if (g_state.enterLen) std::memcpy(g_state.enter, enterBytes.data(), g_state.enterLen);
    g_state.leaveLen = std::min(leaveBytes.size(), kMaxBytes);
    if (g_state.leaveLen) std::memcpy(g_state.leave, leaveBytes.data(), g_state.leaveLen);
    g_state.armed = 1;
}

void DisarmTerminalRestore() { g_state.armed = 0; }

void RestoreTerminalNow() {
    if (!g_state.armed) return;
    g_state.armed = 0;
    WriteRaw(g_state.fd, g_state.leave, g_state.leaveLen);
    tcsetattr(g_state.fd, TCSADRAIN, &g_state.saved);
}

bool InstallTerminalSignals(int wakeFd, bool deferStops) {
    if (g_state.installed) return false;
    g_state.deferStops = deferStops ? 1 : 0;
    static bool atexitDone = false;
    if (!atexitDone) {
        std::atexit(AtExit);
        atexitDone = true;
    }
    g_state.wakeFd = wakeFd;
    for (size_t i = 0; i < std::size(kAllSignals); ++i) {
        const int sig = kAllSignals[i];
        struct sigaction sa {};
        sigemptyset(&sa.sa_mask);
        if (sig == SIGXFSZ) {
            sa.sa_handler = SIG_IGN;
        } else if (sig == SIGWINCH) {
            sa.sa_handler = OnResize;
            sa.sa_flags = SA_RESTART;
        } else if (sig == SIGTSTP) {
            sa.sa_handler = OnStop;
        } else if (sig == SIGCONT) {
            sa.sa_handler = OnContinue;
            sa.sa_flags = SA_RESTART;
        } else if (deferStops && IsStopSignal(sig)) {
            // No SA_RESTART: a wait for a child or for input comes back to look at the stop.
            sa.sa_handler = OnStopRequest;
            sa.sa_flags = SA_NODEFER;
        } else {
            sa.sa_handler = OnFatal;
            sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        }
        sigaction(sig, &sa, &g_previous[i]);
        if (sig == SIGXFSZ) g_previousFileSize = g_previous[i];
        // A signal the parent told us to ignore stays ignored (nohup, a shell's background job).
        if (g_previous[i].sa_handler == SIG_IGN && sig != SIGWINCH && sig != SIGCONT) sigaction(sig, &g_previous[i], nullptr);
    }
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig - SIGRTMIN < kMaxRealTime; ++sig) {
        struct sigaction sa {};
        sigemptyset(&sa.sa_mask);
        sa.sa_handler = OnFatal;
        sa.sa_flags = SA_RESETHAND | SA_NODEFER;
        struct sigaction& previous = g_previousRealTime[sig - SIGRTMIN];
        sigaction(sig, &sa, &previous);
        // Someone else's handler (a library's timer, say) or an inherited ignore stays as it was.
        if (previous.sa_handler != SIG_DFL) sigaction(sig, &previous, nullptr);
    }
    g_state.installed = 1;
    return true;
}

void ResetSignalsForChild() {
    // Handlers do not survive exec, but an ignored signal would: the child gets
    // the file-size signal as it was before we took it.
    if (g_state.installed) sigaction(SIGXFSZ, &g_previousFileSize, nullptr);
}

void UninstallTerminalSignals() {
    if (!g_state.installed) return;
    for (size_t i = 0; i < std::size(kAllSignals); ++i) sigaction(kAllSignals[i], &g_previous[i], nullptr);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig - SIGRTMIN < kMaxRealTime; ++sig)
        sigaction(sig, &g_previousRealTime[sig - SIGRTMIN], nullptr);
    g_previousFileSize = {};
    g_state.wakeFd = -1;
    g_state.installed = 0;
}

}  // namespace wyn
