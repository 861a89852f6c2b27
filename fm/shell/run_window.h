// RunInWindow: a child whose output is painted into a rectangle of the screen
// while it runs on a pseudo-terminal of that rectangle's size, with the keys
// typed meanwhile forwarded to it (so it can ask questions).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_code.h"

namespace wyn {

class Console;
class Dos;
class Environment;
struct KeyEvent;

struct RunWindowRequest {
    std::string_view command;
    bool viaInterpreter = true;
    int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // 1-based, inclusive
    uint8_t attr = 0x07;
};

// How a program run in a window went.
struct [[nodiscard]] WindowRun {
    DosCode code = kDosOk;  // kDosOk when it ran, else the DOS code of the failed start
    int exitCode = 0;       // the child's own exit code, when it ran
    // The window was empty, started left of or above the screen, or reached past
    // it: nothing was run.
    bool badWindow = false;
};

// The number a refused window is reported by where a run's failure is shown as one.
constexpr int kBadWindowNumber = 99;

WindowRun RunInWindow(Console& console, const Dos& dos, const Environment& env, std::string_view programHostDir,
                const RunWindowRequest& request);

// The bytes a terminal sends for a key ("" for keys a dumb terminal has no form for).
std::string ChildKeyBytes(const KeyEvent& key);

}  // namespace wyn
