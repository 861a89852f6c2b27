// The terminal of a full-screen program and its console lines: text written
// while the screen is taken waits and is printed once the terminal is given back.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace wyn {

class ProgramConsole {
public:
    ProgramConsole() = default;
    ~ProgramConsole();
    ProgramConsole(const ProgramConsole&) = delete;
    ProgramConsole& operator=(const ProgramConsole&) = delete;

    // Takes the terminal; false with a message on standard error when it cannot.
    bool Open(std::string_view programName, int rows = 25);
    Console& Screen() { return *console_; }
    // CP437 text for the console (standard output).
    void Write(std::string_view cp437);
    // Gives the terminal back and prints what waited.
    void Close();

private:
    std::unique_ptr<Console> console_;
    std::vector<std::string> pending_;
};

}  // namespace wyn
