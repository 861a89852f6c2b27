#include "platform/term/user_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/console.h"
#include "platform/fd_io.h"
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
    // A terminal that takes it not is left as it is: the child still runs, on what it shows.
    static_cast<void>(WriteAll(STDOUT_FILENO, all));
}

}  // namespace wyn
