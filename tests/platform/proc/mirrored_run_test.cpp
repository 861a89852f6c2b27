// Running a program with its output handed back: over pipes when there is no
// terminal, over a pseudo-terminal relayed byte for byte when there is one.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "platform/proc/mirrored_run.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Sh runs a script through /bin/sh -c with only PATH in the environment, so the results do not
// depend on the test runner's variables.
HostCommand Sh(const std::string& script, std::string cwd = "") {
    return HostCommand{"/bin/sh", {"-c", script}, {"PATH=/usr/bin:/bin"}, std::move(cwd)};
}

// Standard input and output on a pseudo-terminal for the life of the object.
class OnPty {
public:
    // If openpty fails, master_ stays -1, Ok() reports false and nothing is redirected. Otherwise
    // the original stdin and stdout are kept as duplicates so the destructor can restore them, and
    // then both are pointed at the slave end.
    OnPty() {
        if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) return;
        savedIn_ = dup(STDIN_FILENO);
        savedOut_ = dup(STDOUT_FILENO);
        dup2(slave_, STDIN_FILENO);
        dup2(slave_, STDOUT_FILENO);
    }
    // A failed openpty left nothing to undo. Otherwise the saved descriptors go back into place
    // first, and only then are they and both pty ends closed.
    ~OnPty() {
        if (master_ < 0) return;
        dup2(savedIn_, STDIN_FILENO);
        dup2(savedOut_, STDOUT_FILENO);
        close(savedIn_);
        close(savedOut_);
        close(slave_);
        close(master_);
    }
    OnPty(const OnPty&) = delete;
    OnPty& operator=(const OnPty&) = delete;
    bool Ok() const { return master_ >= 0; }
    // Bytes written to the master arrive as input on the slave, which is now this process's stdin.
    // The (void)! discards write's result without an unused-result warning.
    void Type(std::string_view keys) { (void)!write(master_, keys.data(), keys.size()); }
    // What reached the terminal so far.
    std::string Shown() {
        std::string out;
        char buf[1024];
        struct pollfd p {master_, POLLIN, 0};
        // A zero timeout makes Shown return only what is already buffered, without blocking. It
        // stops at the first poll with nothing ready or at a read that fails or hits end of file.
        while (poll(&p, 1, 0) > 0) {
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

private:
    int master_ = -1, slave_ = -1, savedIn_ = -1, savedOut_ = -1;
};

TEST(MirroredRun, WithoutATerminalOutputIsRelayedAndHandedBackAsTheTerminalShowsIt) {
    // The pipe path applies only when stdin and stdout are not both terminals, so the test skips
    // otherwise. Both stdout and stderr must reach the callback, with each LF turned into CR LF as
    // a terminal would show it.
    if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) GTEST_SKIP() << "runs without a terminal only";
    HeadlessConsole console(25);
    std::string seen;
    const ProgramResult r = RunHostProgramMirrored(&console, Sh("echo out; echo err >&2; printf 'a\\tb'; exit 3"),
                                                   [&](std::string_view b) { seen += b; });
    EXPECT_EQ(r.code, kDosOk);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(seen.find("out\r\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("err\r\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("a\tb"), std::string::npos) << seen;
    EXPECT_EQ(console.SuspendCount(), 1);
}

TEST(MirroredRun, StartFailuresAreTheDosCodes) {
    test::TempDir tmp;
    tmp.WriteFile("plain.txt", "x");
    struct Fail {
        HostCommand cmd;
        DosCode code;
    } fails[] = {
        {HostCommand{"no-such-program-here", {}, {"PATH=/usr/bin:/bin"}, ""}, kDosFileNotFound},
        {Sh("true", tmp / "missing"), kDosPathNotFound},
        {HostCommand{tmp / "plain.txt", {}, {}, ""}, kDosAccessDenied},
    };
    for (const Fail& f : fails) {
        std::string seen;
        // Each start failure must come back as its DOS code: no such program on PATH, a missing
        // working directory, or a file that is not executable. In every case nothing may reach the
        // callback.
        EXPECT_EQ(RunHostProgramMirrored(nullptr, f.cmd, [&](std::string_view b) { seen += b; }).code, f.code)
            << f.cmd.program;
        EXPECT_EQ(seen, "");
    }
}

TEST(MirroredRun, AProgramLeftRunningInTheBackgroundDoesNotHoldTheRun) {
    std::string seen;
    const ProgramResult r =
        RunHostProgramMirrored(nullptr, Sh("sleep 30 & echo started"), [&](std::string_view b) { seen += b; });
    EXPECT_EQ(r.code, kDosOk);
    EXPECT_NE(seen.find("started"), std::string::npos);
}

TEST(MirroredRun, OnATerminalTheChildGetsItsOwnTerminalAndTheKeys) {
    OnPty pty;
    if (!pty.Ok()) GTEST_SKIP() << "no pseudo-terminal";
    // The keys sit in the pty's input queue before the run starts, so the child's read gets
    // "typed" once the relay forwards them.
    pty.Type("typed\r");  // waits in the terminal until the relay takes it
    std::string seen;
    const ProgramResult r = RunHostProgramMirrored(
        nullptr, Sh("test -t 0 && test -t 1 && echo on-a-tty; read line; echo \"got $line\"; exit 4"),
        [&](std::string_view b) { seen += b; });
    // Shown is read after the run. The callback's text appearing inside it shows that the relay
    // wrote the same bytes to the real terminal.
    const std::string shown = pty.Shown();
    EXPECT_EQ(r.code, kDosOk);
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(seen.find("on-a-tty\r\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("got typed\r\n"), std::string::npos) << seen;
    // The terminal got the very bytes the callback did.
    EXPECT_NE(shown.find(seen), std::string::npos) << shown;
}

}  // namespace
}  // namespace wyn
