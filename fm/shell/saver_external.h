// The External screen saver: a program of the user's runs with the terminal
// handed over, and the screen comes back as it was.
#pragma once

#include <functional>
#include <string>

#include "fm/shell/saver_io.h"
#include "platform/dos/dos_code.h"

namespace wyn {

struct ExternalSaverShell {
    // Runs a program path with its parameters, not through the interpreter;
    // the DOS result of starting it (kDosInsufficientMemory: no memory for it).
    std::function<DosCode(const std::string& command)> runProgram;
    // Runs a command from the command line, through the interpreter.
    std::function<void(const std::string& command)> runCommandLine;
    // A message box ("|" breaks lines).
    std::function<void(const std::string& text)> showMessage;
};

// An empty command does nothing. A program that cannot be found is tried again
// through the interpreter, which searches for it, unless it was given by a path
// the interpreter would not find it on either (a host path, a missing directory):
// then a message says so. Any other failure to start it runs the Snake instead
// (snakeLength is SaverSnakeLength).
void RunExternalSaver(SaverIo& io, const std::string& command, int snakeLength, const ExternalSaverShell& shell);

}  // namespace wyn
