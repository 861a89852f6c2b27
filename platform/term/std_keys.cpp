#include "platform/term/std_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/term/terminal_signals.h"

namespace wyn {

StdKeys::StdKeys(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {
    if (terminal_ && tcgetattr(fd_, &saved_) != 0) terminal_ = false;
}

StdKeys::~StdKeys() {
    while (depth_ > 0) Leave();
    if (signalsInstalled_) UninstallTerminalSignals();
}

StdKeys::Hold::Hold(StdKeys& keys) : keys_(keys) { keys_.Enter(); }
StdKeys::Hold::~Hold() { keys_.Leave(); }

void StdKeys::Enter() {
    if (depth_++ > 0 || !terminal_) return;
    if (!signalsInstalled_) signalsInstalled_ = InstallTerminalSignals(-1);
    tcgetattr(fd_, &saved_);
    termios raw = saved_;
    // Ctrl+C is a key like any other here, so that nothing can leave the terminal in this mode.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (signalsInstalled_) ArmTerminalRestore(fd_, saved_, raw, {}, {});
    // TCSANOW: keys typed before the wait stay in the buffer, as in a keyboard buffer.
    tcsetattr(fd_, TCSANOW, &raw);
}

void StdKeys::Leave() {
    if (depth_ == 0 || --depth_ > 0 || !terminal_) return;
    tcsetattr(fd_, TCSANOW, &saved_);
    if (signalsInstalled_) DisarmTerminalRestore();
}

bool StdKeys::Wait(int timeoutMs) {
    if (eof_) return false;
    for (;;) {
        pollfd p{fd_, POLLIN, 0};
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            eof_ = true;
            return false;
        }
        if (r == 0) return false;
        if (p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) return true;
        return false;
    }
}

bool StdKeys::KeyWaiting() {
    Hold hold(*this);
    if (pending_) return true;
    if (!Wait(0)) return false;
    if (terminal_) return true;
    // A pipe cannot be peeked: take the byte now and hand it out as the next key.
    char c;
    ssize_t n;
    do n = read(fd_, &c, 1);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    pending_ = true;
    return true;
}

bool StdKeys::ReadKey() {
    Hold hold(*this);
    if (pending_) {
        pending_ = false;
        return true;
    }
    if (!Wait(-1)) return false;
    // A terminal sends a key's bytes together; a file or pipe gives one byte per key.
    char buf[64];
    ssize_t n;
    do n = read(fd_, buf, terminal_ ? sizeof buf : 1);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    return true;
}

}  // namespace wyn
