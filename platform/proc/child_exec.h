// Starting a child program the same way for every runner: the program is
// looked up and its argument and environment vectors are built before the
// fork; the child resets its signals, sets up what the runner needs, changes
// directory and execs, and a failure of either comes back to the parent
// through a pipe that a successful exec closes.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/proc/child_guards.h"
#include "platform/proc/process.h"

namespace wyn {

class ChildExec {
public:
    // Looks the program up; code gets 0 or kDosFileNotFound.
    ChildExec(const HostCommand& cmd, DosCode& code);
    ~ChildExec();
    ChildExec(const ChildExec&) = delete;
    ChildExec& operator=(const ChildExec&) = delete;

    // The one start of every runner: opens the report pipe and forks (with
    // startChild: fork or forkpty), and in the child resets the signals to
    // *childMask (when given), runs prepareChild (async-signal-safe calls only:
    // the descriptors, the session) and execs. The parent gets the child's pid,
    // or -1 when the pipe or the fork failed (out of memory in DOS terms); then
    // ReadReport tells how the exec went.
    template <typename PrepareChild, typename StartChild = pid_t (*)()>
    pid_t Launch(const sigset_t* childMask, PrepareChild prepareChild, StartChild startChild = &fork) {
        if (!OpenReport()) return -1;
        const pid_t pid = startChild();
        if (pid < 0) {
            CloseReport();
            return -1;
        }
        if (pid == 0) {
            if (childMask) ResetChildSignals(*childMask);
            prepareChild();
            ExecInChild();
        }
        return pid;
    }

    // In the parent after the fork: 0 when the exec went through, else the DOS start code.
    DosCode ReadReport();

private:
    // Before the fork: the report pipe (false when it cannot be made).
    bool OpenReport();
    // In the child after the fork: chdir and exec; never returns.
    [[noreturn]] void ExecInChild();
    // In the parent when the fork failed.
    void CloseReport();

    std::string path_;
    std::string cwd_;
    std::vector<std::string> argvStore_, envStore_;
    std::vector<char*> argv_, envp_;
    int report_[2] = {-1, -1};
};

}  // namespace wyn
