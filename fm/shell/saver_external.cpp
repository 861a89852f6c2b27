#include "fm/shell/saver_external.h"

#include "fm/shell/saver_snake.h"
#include "common/ui/dialogs.h"
#include "platform/dos/dos.h"

namespace wyn {

void RunExternalSaver(SaverIo& io, const std::string& command, int snakeLength, const ExternalSaverShell& shell) {
    if (command.empty()) return;
    VideoModel& v = io.Video();
    // The outer window keeps the screen for the end, the inner one blanks it for the program.
    Window original = KeepScreenWindow(v);
    Window blank = BlankScreenWindow(v, 0x07);
    const DosCode rc = shell.runProgram ? shell.runProgram(command) : kDosFileNotFound;
    const size_t start = command.find_first_not_of(' ');
    const std::string program = start == std::string::npos ? "" : command.substr(start, command.find(' ', start) - start);
    const bool hostPath = !program.empty() && program[0] == '/';
    if (rc == kDosPathNotFound || (rc == kDosFileNotFound && hostPath)) {
        // Nothing to search for: a saver that never starts is not replaced in silence.
        blank.Close();
        if (shell.showMessage) shell.showMessage("Screen saver program not found:|" + ShortenPath(program, 60));
    } else if (rc == kDosFileNotFound || rc == kDosInsufficientMemory) {
        // Not found here (the interpreter searches for it), or no memory to start it
        // this way: the command line runs it instead.
        // The screen the command line belongs to comes back first.
        blank.Close();
        if (shell.runCommandLine) shell.runCommandLine(command);
    } else if (rc != kDosOk) {
        RunSnakeSaver(io, snakeLength);
    }
}

}  // namespace wyn
