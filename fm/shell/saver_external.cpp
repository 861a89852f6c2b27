#include "fm/shell/saver_external.h"

#include "fm/shell/saver_snake.h"
#include "kit/window.h"
#include "platform/dos/dos.h"

namespace wyn {

void RunExternalSaver(SaverIo& io, const std::string& command, int snakeLength, const ExternalSaverShell& shell) {
    if (command.empty()) return;
    VideoModel& v = io.Video();
    // The outer window keeps the screen for the end, the inner one blanks it for the program.
    WindowStyle keep;
    keep.frame = FrameKind::None;
    keep.clear = false;
    Window original(v, 1, 1, VideoModel::kCols, v.Rows(), keep);
    WindowStyle cleared;
    cleared.frame = FrameKind::None;
    cleared.textAttr = 0x07;
    Window blank(v, 1, 1, VideoModel::kCols, v.Rows(), cleared);
    const int rc = shell.runProgram ? shell.runProgram(command) : kDosFileNotFound;
    if (rc < 0 || rc == kDosFileNotFound) {
        // The screen the command line belongs to comes back first.
        blank.Close();
        if (shell.runCommandLine) shell.runCommandLine(command);
    } else if (rc != kDosOk) {
        RunSnakeSaver(io, snakeLength);
    }
}

}  // namespace wyn
