// A stop asked for by a signal: recorded, not acted on, while the program winds
// up; the console then reads as closed input; the end is the signal's own; and
// a second signal ends the program at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/headless_console.h"
#include "platform/stop_request.h"
#include "platform/term/terminal_signals.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Runs body in a child; how the child ended.
template <typename Body>
int ChildStatus(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return status;
}

TEST(StopRequest, AStopClosesTheConsoleInputAndTypedKeysAreNotTaken) {
    // The stop is the whole process's: never left behind for the next test.
    struct Forget {
        ~Forget() { ClearStopRequest(); }
    } forget;
    HeadlessConsole console;
    console.PushText("q");
    console.PushClick(5, 5, kMouseLeft);
    RequestStop(SIGTERM);
    EXPECT_EQ(StopSignal(), SIGTERM);
    RequestStop(SIGHUP);
    EXPECT_EQ(StopSignal(), SIGTERM) << "only the first stop counts";
    EXPECT_TRUE(console.InputClosed());
    EXPECT_TRUE(console.WaitInput(0));
    EXPECT_FALSE(console.MouseWaiting());
    ASSERT_TRUE(console.KeyWaiting());
    EXPECT_EQ(console.ReadKey()->ascii, 27);
    EXPECT_EQ(console.ReadKey()->ascii, 27) << "Esc for ever";
    ClearStopRequest();
    EXPECT_FALSE(console.InputClosed());
    EXPECT_EQ(console.ReadKey()->ascii, 'q');
}

TEST(StopRequest, TheProgramEndsByTheSignalOnlyOnceItHasWoundUp) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int status = ChildStatus([&] {
            close(fds[0]);
            if (!InstallTerminalSignals(-1, true)) _exit(3);
            raise(sig);
            // Still here: the stop is only recorded.
            if (StopSignal() != sig) _exit(4);
            (void)!write(fds[1], "w", 1);
            UninstallTerminalSignals();
            EndIfStopRequested();
            _exit(5);
        });
        close(fds[1]);
        char c = 0;
        EXPECT_EQ(read(fds[0], &c, 1), 1) << "ended before winding up";
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), sig);
    }
}

TEST(StopRequest, ASecondSignalEndsTheProgramAtOnce) {
    const int status = ChildStatus([] {
        if (!InstallTerminalSignals(-1, true)) _exit(3);
        raise(SIGTERM);
        raise(SIGHUP);
        _exit(5);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

TEST(StopRequest, WithoutDeferringASignalEndsTheProgramAtOnce) {
    const int status = ChildStatus([] {
        if (!InstallTerminalSignals(-1)) _exit(3);
        raise(SIGTERM);
        _exit(5);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

}  // namespace
}  // namespace wyn
