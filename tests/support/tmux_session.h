// A private tmux server for end-to-end tests of the programs in a real terminal:
// start a program in an 80 x R pane, send keys, read the screen back.
#pragma once

#include <functional>
#include <string>

#include "support/sgr_parser.h"

namespace wyn::test {

// Whether tmux can be used here (tests skip otherwise).
bool TmuxAvailable();

class TmuxSession {
public:
    TmuxSession();
    ~TmuxSession();  // kills the server
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Runs a tmux command on this server; returns its output.
    std::string Tmux(const std::string& args, int* status = nullptr);
    // Starts a shell command in a new detached session of the given size.
    bool Start(const std::string& command, int cols = 80, int rows = 25);
    void SendKeys(const std::string& keys);         // tmux key names, e.g. "F5 Enter"
    void SendText(const std::string& literalText);  // typed as it is
    // The pane's text without escape sequences.
    std::string Screen();
    // The pane as a grid of cells with their colours.
    SgrScreen Cells();
    // Polls the pane until test(screen) holds; false at the deadline (screen holds the last capture).
    // The deadline only bounds a failing test: a loaded machine running the sanitizer build may
    // take many seconds for a step that is instant on a quiet one.
    bool WaitUntil(const std::function<bool(const std::string&)>& test, std::string* screen, int ms = kWaitMs);
    bool WaitFor(const std::string& text, std::string* screen, int ms = kWaitMs);
    bool WaitGone(const std::string& text, std::string* screen, int ms = kWaitMs);
    // Polls until the session has ended.
    bool WaitForEnd(int ms = kWaitMs);
    static constexpr int kWaitMs = 30000;

private:
    std::string socket_;
    int cols_ = 80, rows_ = 25;
};

// Quotes a string for /bin/sh.
std::string ShellQuoteForTest(const std::string& s);

}  // namespace wyn::test
