// A stop asked for from outside (SIGTERM, SIGHUP, SIGINT) while a program runs
// its screen. The signal handler only records it; from then on the console
// reads as closed input (Esc to every box, "no" to every question), so the
// operation under way ends as at Esc and removes its temporary files, the
// program leaves as if quitting, and once it has given the terminal back it
// ends by the same signal, as the signal's default action would have ended it.
#pragma once

#include <signal.h>

namespace wyn {

// How long the program has to wind up after a stop before it is ended as the
// signal would have ended it (an operation that never looks at the keyboard, a
// child that ignores the signal passed on to it).
constexpr unsigned kStopGraceSeconds = 5;

// The signal that asked for a stop; 0 when none did. Async-signal-safe.
int StopSignal();
// What a program run meanwhile is sent when a stop comes: SIGTERM, whichever
// signal asked for the stop, as it is the one programs tidy up on (an archiver
// removes its half-made archive) where a hang-up often ends them on the spot.
constexpr int kStopSignalForChildren = SIGTERM;
// Records a stop asked for by sig; only the first one counts. Async-signal-safe.
void RequestStop(int sig);
// Forgets a recorded stop (for tests).
void ClearStopRequest();
// For a program without a screen that runs another and tidies up after it (an
// adapter with a staging folder): from now on SIGTERM, SIGHUP and SIGINT only
// record a stop, which the waits for a child pass on; a second one, or the grace
// running out, ends the program at once.
void DeferStopSignals();
// After a stop: ends the process by its signal with the default action (the
// parent sees it killed by that signal, a shell 128 + the signal). Returns at
// once when there was no stop. Call with the terminal given back.
void EndIfStopRequested();

}  // namespace wyn
