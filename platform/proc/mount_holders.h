// Who still uses a mount that several WynFMs of one user share. Each holds a
// lock on a file of its own in the mount's holders folder for as long as it
// runs; the kernel drops the lock when the process ends, however it ends (kill -9
// too), so a file whose lock can be taken belongs to a run that is over. The
// last one out unmounts; the next start finds a mount nobody holds.
#pragma once

#include <string>

#include "platform/dos/dos_code.h"
#include "platform/fd_io.h"

namespace wyn {

// Takes this process's hold in holdersDir (made 0700 when missing).
[[nodiscard]] DosCode TakeMountHold(const std::string& holdersDir, UniqueFd& hold);
// Gives the hold up: its file goes, then the lock.
void DropMountHold(const std::string& holdersDir, UniqueFd& hold);
// How many runs hold the mount now; the files of runs that are over are removed.
int CountMountHolders(const std::string& holdersDir);

// An exclusive lock on a lock file (made when missing), waited for at most
// timeoutMs, so two WynFMs never mount or unmount the same drive at once.
[[nodiscard]] bool LockFileWithin(const std::string& path, int timeoutMs, UniqueFd& lock);

}  // namespace wyn
