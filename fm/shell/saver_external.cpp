#include "fm/shell/saver_external.h"

#include "fm/shell/saver_snake.h"
#include "platform/dos/dos.h"

namespace wyn {

void RunExternalSaver(SaverIo& io, const std::string& command, int snakeLength, const ExternalSaverShell& shell) {
    if (command.empty()) return;
    VideoModel& v = io.Video();
    // The outer window keeps the screen for the end, the inner one blanks it for the program.
    Window original = KeepScreenWindow(v);
    Window blank = BlankScreenWindow(v, 0x07);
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
