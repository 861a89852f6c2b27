#include "platform/term/std_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/cp437.h"

namespace wyn {

std::string Cp437TextAsUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437) {
        if (c == '\n') out += '\n';
        else AppendCp437AsUtf8(out, static_cast<uint8_t>(c));
    }
    return out;
}

bool TerminalSize(int fd, int& cols, int& rows) {
    winsize ws{};
    if (!isatty(fd) || ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

StdOutput::StdOutput(int fd) : fd_(fd), terminal_(isatty(fd) == 1) {}

StdOutput::~StdOutput() { Flush(); }

void StdOutput::WriteText(std::string_view cp437) {
    buf_ += Cp437TextAsUtf8(cp437);
    // Long texts are not held back.
    if (buf_.size() >= 1 << 16) Flush();
}

void StdOutput::WriteControl(std::string_view bytes) { buf_ += bytes; }

bool StdOutput::Flush() {
    size_t done = 0;
    bool ok = true;
    while (done < buf_.size()) {
        const ssize_t n = write(fd_, buf_.data() + done, buf_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    buf_.clear();
    return ok;
}

}  // namespace wyn
