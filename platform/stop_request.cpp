#include "platform/stop_request.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>

namespace wyn {
namespace {

volatile sig_atomic_t g_stopSignal = 0;  // set from signal handlers

void OnStopSignal(int sig) {
    if (g_stopSignal != 0) {
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    g_stopSignal = sig;
    alarm(kStopGraceSeconds);
}

}  // namespace

void DeferStopSignals() {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction sa {}, previous {};
        sigemptyset(&sa.sa_mask);
        sa.sa_handler = OnStopSignal;
        sa.sa_flags = SA_NODEFER;  // no SA_RESTART: a wait for the child comes back to look
        sigaction(sig, &sa, &previous);
        // A signal the parent told us to ignore stays ignored.
        if (previous.sa_handler == SIG_IGN) sigaction(sig, &previous, nullptr);
    }
}

int StopSignal() { return g_stopSignal; }

void RequestStop(int sig) {
    if (g_stopSignal == 0) g_stopSignal = sig;
}

void ClearStopRequest() { g_stopSignal = 0; }

void EndIfStopRequested() {
    const int sig = g_stopSignal;
    if (sig == 0) return;
    alarm(0);  // the grace is over: this is the end it was waiting for
    std::fflush(nullptr);
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // Only a signal that does not end a process by default comes back here.
    _exit(128 + sig);
}

}  // namespace wyn
