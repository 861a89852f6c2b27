// Starting a child program the same way for every runner: the program is
// looked up and its argument and environment vectors are built before the
// fork; the child changes directory and execs, and a failure of either comes
// back to the parent through a pipe that a successful exec closes.
#pragma once

#include <string>
#include <vector>

#include "platform/proc/process.h"

namespace wyn {

class ChildExec {
public:
    // Looks the program up; code gets 0 or kDosFileNotFound.
    ChildExec(const HostCommand& cmd, DosCode& code);
    ~ChildExec();
    ChildExec(const ChildExec&) = delete;
    ChildExec& operator=(const ChildExec&) = delete;

    // Before the fork: the report pipe (false when it cannot be made).
    bool OpenReport();
    // In the child after the fork: chdir and exec; never returns.
    [[noreturn]] void ExecInChild();
    // In the parent after the fork: 0 when the exec went through, else the DOS start code.
    DosCode ReadReport();
    // In the parent when the fork failed.
    void CloseReport();

private:
    std::string path_;
    std::string cwd_;
    std::vector<std::string> argvStore_, envStore_;
    std::vector<char*> argv_, envp_;
    int report_[2] = {-1, -1};
};

}  // namespace wyn
