// The fatal error report: a red box that names an internal failure by number,
// waits for Esc, and then either lets the program go on (the "Serious" numbers)
// or ends it with the number as exit code.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace wyn {

class Console;

// Ends the program with an exit code (already cut to its low byte). Programs
// pass one that restores the terminal before it exits; tests pass one that
// records the code and returns.
using ProgramEnd = std::function<void(int exitCode)>;
// Calls std::exit.
ProgramEnd ExitProcess();

// The table text shown as "Info" for a number ("" when the number has none).
std::string_view FatalErrorInfo(int number);
// Numbers after which the program goes on.
bool FatalErrorIsSerious(int number);

class FatalErrors {
public:
    FatalErrors(Console& console, ProgramEnd end) : console_(console), end_(std::move(end)) {}

    // Shows the box and waits for Esc. A "Serious" number returns to the caller
    // with the screen under the box put back; any other ends the program through
    // the end function. Callers still take their failure path afterwards, since
    // an end function in a test returns.
    void ReportFatalError(int number, std::string_view cause);

    int Reports() const { return reports_; }
    int LastNumber() const { return lastNumber_; }
    const std::string& LastCause() const { return lastCause_; }

private:
    Console& console_;
    ProgramEnd end_;
    int reports_ = 0;
    int lastNumber_ = 0;
    std::string lastCause_;
};

}  // namespace wyn
