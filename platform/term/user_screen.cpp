#include "platform/term/user_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console.h"
#include "platform/term/terminal_renderer.h"

namespace wyn {

std::string UserScreenBytes(const VideoModel& video, int termCols) {
    TerminalRenderer renderer;
    renderer.SetTerminalWidth(termCols);
    renderer.SetLineFeedMoves(false);  // the terminal's output may be cooked by now
    const MousePointer hidden;
    // Without automatic wrapping, a character in the last column cannot scroll the screen.
    std::string out = "\x1b[?7l";
    renderer.Render(video, hidden, out);
    const int col = std::clamp(video.CursorCol(), 1, VideoModel::kCols);
    const int row = std::clamp(video.CursorRow(), 1, video.Rows());
    out += "\x1b[0m\x1b[0 q\x1b[?7h\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H\x1b[?25h";
    return out;
}

void ShowUserScreenOnStdout(const VideoModel& video) {
    if (!isatty(STDOUT_FILENO)) return;
    winsize size {};
    const int cols = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : VideoModel::kCols;
    const std::string all = UserScreenBytes(video, cols);
    std::string_view bytes = all;
    while (!bytes.empty()) {
        const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
        else if (n < 0 && errno != EINTR) return;  // the child still runs, on what the terminal shows
    }
}

}  // namespace wyn
