/*
 * Tests UniqueFd, an owner that closes its descriptor when it goes, and WriteAll, which writes a
 * whole buffer and returns 0 or an errno value. Each test builds a pipe and checks one case:
 * moving and releasing ownership, a child writing more than a blocking pipe holds, a full
 * non-blocking pipe with and without waiting, and a reader that is gone.
 */
#include "platform/fd_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace wyn {
namespace WYN_FILE_LOCAL {

// fcntl with F_GETFD returns -1 for a number that is not an open descriptor.
bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

TEST(UniqueFd, ClosesWhenItGoesAndHandsOwnershipOnWhenMoved) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const int reader = ends[0];
    {
        UniqueFd writer(ends[1]);
        UniqueFd owner(reader);
        // The moved-from owner is left empty, so only taken closes reader when the block ends, as
        // checked at the end of the block.
        UniqueFd taken(std::move(owner));
        EXPECT_FALSE(owner.Valid());
        EXPECT_EQ(taken.Get(), reader);
        EXPECT_TRUE(IsOpen(reader));
        const int released = writer.Release();
        EXPECT_FALSE(writer.Valid());
        EXPECT_EQ(close(released), 0);  // Release gave it up without closing
    }
    EXPECT_FALSE(IsOpen(reader));
}

TEST(WriteAll, DeliversEverythingThroughAPipeInPieces) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    UniqueFd reader(ends[0]), writer(ends[1]);
    // More than a pipe holds at once: the writer is a child, so partial writes happen.
    const std::string data(1 << 20, 'x');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child drops its copy of the read end and turns WriteAll's result into exit status 0 or
    // 1.
    if (child == 0) {
        reader.Reset();
        _exit(WriteAll(writer.Get(), data) == 0 ? 0 : 1);
    }
    // The parent must drop its write end, or read would never see end of file after the child
    // exits.
    writer.Reset();
    std::string got;
    char buf[65536];
    ssize_t n;
    while ((n = read(reader.Get(), buf, sizeof buf)) > 0) got.append(buf, static_cast<size_t>(n));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(got, data);
}

TEST(WriteAll, AFullNonBlockingPipeFailsUnlessAskedToWait) {
    int ends[2];
    // O_NONBLOCK makes a write into the full pipe fail with EAGAIN instead of blocking.
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    UniqueFd reader(ends[0]), writer(ends[1]);
    const std::string data(1 << 20, 'y');
    EXPECT_EQ(WriteAll(writer.Get(), data), EAGAIN);
    // Waiting with a limit: nobody reads, so it gives up after that long without room.
    EXPECT_EQ(WriteAll(writer.Get(), data, true, 20), EAGAIN);
}

TEST(WriteAll, AWaitEndsWhenTheReaderGoes) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    UniqueFd reader(ends[0]), writer(ends[1]);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    // SIGPIPE is ignored so a write with no reader returns EPIPE instead of ending the process;
    // the old action is restored after.
    sigaction(SIGPIPE, &ignore, &old);
    const std::string fill(1 << 20, 'z');
    EXPECT_EQ(WriteAll(writer.Get(), fill), EAGAIN);  // full now
    reader.Reset();
    const int err = WriteAll(writer.Get(), std::string_view("more"), true);  // would wait for ever for room
    sigaction(SIGPIPE, &old, nullptr);
    // Either errno is accepted; the point is that the wait returns at all.
    EXPECT_TRUE(err == EPIPE || err == EIO) << err;
}

TEST(WriteAll, AClosedReaderIsReportedNotIgnored) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    UniqueFd writer(ends[1]);
    // The read end is closed before any write, so WriteAll must report EPIPE, not 0.
    close(ends[0]);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
    EXPECT_EQ(WriteAll(writer.Get(), "data"), EPIPE);
    sigaction(SIGPIPE, &old, nullptr);
}

}  // namespace
}  // namespace wyn
