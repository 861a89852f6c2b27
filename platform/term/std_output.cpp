/*
 * Converts CP437 text to UTF-8 for standard output, measures the terminal window and buffers
 * output until Flush, sending larger texts on early.
 */
#include "platform/term/std_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/cp437.h"
#include "platform/fd_io.h"

namespace wyn {

std::string Cp437TextAsUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (const char c : cp437) {
        // The line feed is kept as a control byte; every other byte, controls included, becomes
        // its glyph.
        if (c == '\n') out += '\n';
        else AppendCp437AsUtf8(out, static_cast<uint8_t>(c));
    }
    return out;
}

bool TerminalSize(int fd, int& cols, int& rows) {
    winsize ws{};
    // A size of zero in either direction counts as no size told.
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
    const bool ok = WriteAll(fd_, buf_) == 0;
    buf_.clear();
    return ok;
}

}  // namespace wyn
