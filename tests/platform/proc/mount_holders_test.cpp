// The count of runs that use a shared mount: a run's hold lasts exactly as long
// as the process, however it ends, and the lock that orders mounting and
// unmounting is waited for only as long as asked.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/proc/mount_holders.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// A child that takes a hold and the lock, says so, and waits to be killed.
pid_t HoldingChild(const std::string& holders, const std::string& lockPath) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        UniqueFd hold, lock;
        const bool ok = TakeMountHold(holders, hold) == kDosOk && LockFileWithin(lockPath, 0, lock);
        (void)!write(ready[1], ok ? "1" : "0", 1);
        for (;;) pause();
    }
    char c = 0;
    close(ready[1]);
    if (read(ready[0], &c, 1) != 1 || c != '1') {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(ready[0]);
        return -1;
    }
    close(ready[0]);
    return pid;
}

TEST(MountHolders, AHoldEndsWithItsProcessEvenAfterKill9) {
    test::TempDir tmp;
    const std::string holders = tmp / "m.holders", lockPath = tmp / "m.lock";
    EXPECT_EQ(CountMountHolders(holders), 0);  // no folder yet: nobody

    UniqueFd mine;
    ASSERT_EQ(TakeMountHold(holders, mine), kDosOk);
    const pid_t other = HoldingChild(holders, lockPath);
    ASSERT_GT(other, 0);
    EXPECT_EQ(CountMountHolders(holders), 2);
    UniqueFd lock;
    EXPECT_FALSE(LockFileWithin(lockPath, 60, lock));  // the other run has it

    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_EQ(CountMountHolders(holders), 1);  // and the ended run's file is gone
    EXPECT_TRUE(LockFileWithin(lockPath, 0, lock));

    DropMountHold(holders, mine);
    EXPECT_EQ(CountMountHolders(holders), 0);
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
