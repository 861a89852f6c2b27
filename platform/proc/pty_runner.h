// A child on a pseudo-terminal, for painting its output into a window: TERM=dumb, the
// window's size, keys forwarded to it, its output bytes handed to a callback.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/proc/process.h"

namespace wyn {

class PtyChild {
public:
    PtyChild() = default;
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;
    ~PtyChild();  // hangs up on a child still running and reaps it

    // Starts the child; returns 0 or the start-failure code of RunHostProgram.
    DosCode Start(const HostCommand& cmd, int cols, int rows);
    // Waits up to timeoutMs for output and hands what came to onOutput. Returns false once
    // the child has closed the terminal (it ended) and everything was read.
    bool Pump(int timeoutMs, const std::function<void(std::string_view)>& onOutput);
    // Bytes typed for the child.
    DosCode SendInput(std::string_view bytes);
    void Resize(int cols, int rows);
    // Sends sig to the child and what it started; false when there is none to send it to.
    bool Signal(int sig);
    // Reaps the child; its exit code (128 + signal when a signal ended it).
    int Wait();
    bool Running() const { return pid_ > 0; }

private:
    int master_ = -1;
    pid_t pid_ = -1;
};

// Runs cmd in a pseudo-terminal until it ends: output goes to onOutput, pollInput is asked
// for bytes to forward (it must not block) every turn.
ProgramResult RunInPty(const HostCommand& cmd, int cols, int rows,
                       const std::function<void(std::string_view)>& onOutput,
                       const std::function<std::string()>& pollInput);

}  // namespace wyn
