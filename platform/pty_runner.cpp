/*
 * Runs a host program on a new pseudo-terminal and relays its output and keystrokes. Start builds
 * the argument and environment arrays, forks with forkpty, and learns through a close-on-exec pipe
 * whether the exec happened; PtyChild then holds the master descriptor and the child's pid. Pump
 * waits for and delivers output, SendInput and Resize act on the master, and Wait reaps the child
 * once. RunInPty chains these, and the destructor closes the master before reaping, so the child
 * is hung up rather than waited on forever.
 */
#include "platform/pty_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dos.h"
#include "platform/environment.h"

namespace wyn {

PtyChild::~PtyChild() {
    if (master_ >= 0) close(master_);  // the child gets SIGHUP
    master_ = -1;
    if (pid_ > 0) Wait();
}

int PtyChild::Start(const HostCommand& cmd, int cols, int rows) {
    Environment env(cmd.env);
    env.Set("TERM", "dumb");
    env.Set("COLUMNS", std::to_string(cols));
    env.Set("LINES", std::to_string(rows));
    const std::string path = ResolveProgramPath(env, cmd.program);
    if (path.empty()) return kDosFileNotFound;
    // Every string the child needs is built before the fork, so the child only calls chdir, execve
    // and write. argv[0] is the name as given, not the resolved path.
    std::vector<std::string> argvStore{cmd.program};
    argvStore.insert(argvStore.end(), cmd.args.begin(), cmd.args.end());
    std::vector<char*> argv;
    for (std::string& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore = env.Entries();
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    // The report pipe is close-on-exec: a successful execve closes the child's end and the parent
    // reads end-of-file, while a failed chdir or execve first writes {0 or 1, errno}.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return kDosInsufficientMemory;
    struct winsize ws {};
    // A non-positive size falls back to 80 x 24 for the new terminal.
    ws.ws_col = static_cast<unsigned short>(cols > 0 ? cols : 80);
    ws.ws_row = static_cast<unsigned short>(rows > 0 ? rows : 24);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return kDosInsufficientMemory;
    }
    if (pid == 0) {
        // Ignored dispositions and the blocked signal mask survive execve, so the child restores
        // default SIGINT and SIGQUIT and unblocks every signal before running the program.
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        int failure[2] = {0, 0};
        if (!cmd.cwd.empty() && chdir(cmd.cwd.c_str()) != 0) {
            failure[1] = errno;
        } else {
            execve(path.c_str(), argv.data(), envp.data());
            failure[0] = 1;
            failure[1] = errno;
        }
        (void)!write(report[1], failure, sizeof failure);
        // _exit skips the atexit handlers and stdio flushing copied from the parent.
        _exit(127);
    }
    // The parent must close its copy of the write end, or the read below would never see
    // end-of-file.
    close(report[1]);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    int failure[2];
    ssize_t n;
    do {
        n = read(report[0], failure, sizeof failure);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    master_ = master;
    pid_ = pid;
    if (n == static_cast<ssize_t>(sizeof failure)) {
        close(master_);
        master_ = -1;
        Wait();
        // A failure with flag 0 came from chdir and reads as path not found; an exec failure is
        // mapped from its errno.
        return failure[0] == 0 ? kDosPathNotFound : DosExecCode(failure[1]);
    }
    return kDosOk;
}

bool PtyChild::Pump(int timeoutMs, const std::function<void(std::string_view)>& onOutput) {
    if (master_ < 0) return false;
    struct pollfd p {master_, POLLIN, 0};
    const int r = poll(&p, 1, timeoutMs);
    // A poll error other than EINTR ends pumping but leaves the master open for the destructor.
    if (r < 0) return errno == EINTR;
    if (r == 0) return true;
    char buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
        onOutput(std::string_view(buf, static_cast<size_t>(n)));
        return true;
    }
    // Only EINTR and EAGAIN keep the loop going; end-of-file or any other read error closes the
    // master, which makes RunInPty stop.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // EIO: the child's side is closed.
    close(master_);
    master_ = -1;
    return false;
}

int PtyChild::SendInput(std::string_view bytes) {
    if (master_ < 0) return kDosInvalidHandle;
    while (!bytes.empty()) {
        const ssize_t w = write(master_, bytes.data(), bytes.size());
        if (w < 0) {
            if (errno == EINTR) continue;
            return DosCodeFromErrno(errno);
        }
        bytes.remove_prefix(static_cast<size_t>(w));
    }
    return kDosOk;
}

void PtyChild::Resize(int cols, int rows) {
    if (master_ < 0) return;
    struct winsize ws {};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
}

// Returns the exit status, 128 plus the signal number for a killed child, or -1. pid_ is cleared,
// so a second call returns -1 at once.
int PtyChild::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    pid_ = -1;
    if (r < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

ProgramResult RunInPty(const HostCommand& cmd, int cols, int rows,
                       const std::function<void(std::string_view)>& onOutput,
                       const std::function<std::string()>& pollInput) {
    ProgramResult result;
    PtyChild child;
    result.code = child.Start(cmd, cols, rows);
    if (result.code != kDosOk) return result;
    // Input is polled after every output chunk or 50 ms timeout, and a failed SendInput is
    // ignored. The loop ends only when the master closes, after which Wait blocks until the child
    // exits.
    while (child.Pump(50, onOutput)) {
        if (pollInput) {
            const std::string keys = pollInput();
            if (!keys.empty()) child.SendInput(keys);
        }
    }
    result.exitCode = child.Wait();
    return result;
}

}  // namespace wyn
