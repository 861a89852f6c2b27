// Puts the terminal back however the program ends: normal return, exit() from
// anywhere, a termination signal or a crash. Signal handlers can only reach
// static storage, so this one small module keeps what a restore needs (the
// descriptor, the saved modes and the bytes that switch our modes off) in
// fixed buffers; the terminal console fills them in and clears them.
#pragma once

#include <termios.h>

#include <string_view>

namespace wyn {

// Records how to restore the terminal and how to take it over again (after a
// stop and continue). enterBytes and leaveBytes are cut at 1 KB each.
void ArmTerminalRestore(int fd, const termios& saved, const termios& raw, std::string_view enterBytes,
                        std::string_view leaveBytes);
// Forgets it (the console has put the terminal back itself).
void DisarmTerminalRestore();
// Restores the terminal if armed and disarms; async-signal-safe.
void RestoreTerminalNow();

// Installs the handlers for every signal whose default action ends the
// process (termination, crash, timer, user and real-time signals: each
// restores the terminal and then lets the signal do what it would have done),
// SIGTSTP/SIGCONT and SIGWINCH, ignores SIGXFSZ (writes past the file-size
// limit fail with EFBIG instead), and adds an atexit hook. A byte
// is written to wakeFd after a resize or a continue, so that a wait in poll()
// wakes up. With deferStops (a console that reads as closed input after a
// stop), SIGTERM, SIGHUP and SIGINT only record a stop (see stop_request.h) and
// wake the wait; a second one, or the stop's grace running out, ends the
// program at once as before. Returns false if another console already owns them.
bool InstallTerminalSignals(int wakeFd, bool deferStops = false);
// In a forked child before exec: SIGXFSZ back as the program found it (an
// ignored signal would outlive the exec). Async-signal-safe.
void ResetSignalsForChild();
// Puts the previous handlers back.
void UninstallTerminalSignals();

}  // namespace wyn
