/*
 * Takes the terminal as a full-screen console; text written while it is open waits and goes to
 * standard output as UTF-8 once Close, also run by the destructor, releases it.
 */
#include "platform/term/program_console.h"

#include <cstdio>

#include "platform/cp437.h"
#include "platform/term/terminal_console.h"

namespace wyn {

ProgramConsole::~ProgramConsole() { Close(); }

bool ProgramConsole::Open(std::string_view programName, int rows) {
    std::string error;
    console_ = OpenTerminalConsole(rows, &error);
    if (!console_) {
        // The view need not end in a null byte, so its length bounds the print.
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(programName.size()), programName.data(), error.c_str());
        return false;
    }
    return true;
}

void ProgramConsole::Write(std::string_view cp437) {
    if (console_) pending_.emplace_back(cp437);
    else std::fputs(Cp437TextToUtf8(cp437).c_str(), stdout);
}

void ProgramConsole::Close() {
    console_.reset();
    for (const std::string& line : pending_) std::fputs(Cp437TextToUtf8(line).c_str(), stdout);
    pending_.clear();
    std::fflush(stdout);
}

}  // namespace wyn
