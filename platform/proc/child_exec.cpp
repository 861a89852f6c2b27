#include "platform/proc/child_exec.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/term/terminal_signals.h"

namespace wyn {

namespace {
struct Failure {
    int stage;  // 0 chdir, 1 exec
    int err;
};
}  // namespace

ChildExec::ChildExec(const HostCommand& cmd, DosCode& code) : cwd_(cmd.cwd) {
    // exec ends every string at a NUL byte: a command holding one (from a damaged
    // record, say) would run as something shorter than what was asked, so it does not run.
    const auto holdsNul = [](const std::string& s) { return s.find('\0') != std::string::npos; };
    if (holdsNul(cmd.program) || holdsNul(cmd.cwd) || std::any_of(cmd.args.begin(), cmd.args.end(), holdsNul) ||
        std::any_of(cmd.env.begin(), cmd.env.end(), holdsNul)) {
        code = kDosBadFormat;
        return;
    }
    Environment env(cmd.env);
    path_ = ResolveProgramPath(env, cmd.program);
    code = path_.empty() ? kDosFileNotFound : kDosOk;
    argvStore_.push_back(cmd.program);
    argvStore_.insert(argvStore_.end(), cmd.args.begin(), cmd.args.end());
    for (std::string& a : argvStore_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    envStore_ = cmd.env;
    for (std::string& e : envStore_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
}

ChildExec::~ChildExec() { CloseReport(); }

bool ChildExec::OpenReport() { return pipe2(report_, O_CLOEXEC) == 0; }

void ChildExec::CloseReport() {
    for (int& fd : report_) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

void ChildExec::ExecInChild() {
    ResetSignalsForChild();
    Failure f{0, 0};
    if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) {
        f.err = errno;
    } else {
        execve(path_.c_str(), argv_.data(), envp_.data());
        f = Failure{1, errno};
    }
    (void)!write(report_[1], &f, sizeof f);
    _exit(127);
}

DosCode ChildExec::ReadReport() {
    close(report_[1]);
    report_[1] = -1;
    Failure f{};
    ssize_t n;
    do {
        n = read(report_[0], &f, sizeof f);
    } while (n < 0 && errno == EINTR);
    CloseReport();
    if (n != static_cast<ssize_t>(sizeof f)) return kDosOk;
    // The directory could not be entered: gone, or closed to the user.
    if (f.stage == 0) return f.err == EACCES ? kDosAccessDenied : kDosPathNotFound;
    return DosExecCode(f.err);
}

}  // namespace wyn
