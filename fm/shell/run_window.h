// RunInWindow: a child whose output is painted into a rectangle of the screen
// while it runs on a pseudo-terminal of that rectangle's size, with the keys
// typed meanwhile forwarded to it (so it can ask questions).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wyn {

class Console;
class Dos;
class Environment;
struct KeyEvent;

constexpr int kInvalidWindow = 99;

struct RunWindowRequest {
    std::string_view command;
    bool viaInterpreter = true;
    int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // 1-based, inclusive
    uint8_t attr = 0x07;
    int* exitCode = nullptr;  // when given, gets the child's own exit code
};

// 0 when the child ran (its own exit code is not part of the result), a DOS
// code when it could not start, 99 for a window that is empty, starts left of
// or above the screen, or reaches past it (nothing is run then).
int RunInWindow(Console& console, const Dos& dos, const Environment& env, std::string_view programHostDir,
                const RunWindowRequest& request);

// The bytes a terminal sends for a key ("" for keys a dumb terminal has no form for).
std::string ChildKeyBytes(const KeyEvent& key);

}  // namespace wyn
