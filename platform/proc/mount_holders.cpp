#include "platform/proc/mount_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace wyn {
namespace {

std::string HoldFileName(const UniqueFd& hold) {
    // The process and the descriptor: one process may hold twice (two users of one mount).
    return std::to_string(getpid()) + "-" + std::to_string(hold.Get());
}

// A file of ours to lock: never through a link, never someone else's.
UniqueFd OpenLockFile(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    struct stat st {};
    if (!fd.Valid() || fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) return UniqueFd();
    return fd;
}

}  // namespace

DosCode TakeMountHold(const std::string& holdersDir, UniqueFd& hold) {
    if (mkdir(holdersDir.c_str(), 0700) != 0 && errno != EEXIST) return DosCodeFromErrno(errno);
    struct stat st {};
    if (lstat(holdersDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return kDosAccessDenied;
    // Made under a name of its own and then given its final one, which holds the
    // descriptor number: nobody sees a hold without its lock.
    const std::string making = holdersDir + "/new-" + std::to_string(getpid());
    UniqueFd fd = OpenLockFile(making);
    if (!fd.Valid()) return kDosAccessDenied;
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || rename(making.c_str(), (holdersDir + "/" + HoldFileName(fd)).c_str()) != 0) {
        const int err = errno;
        unlink(making.c_str());
        return DosCodeFromErrno(err);
    }
    hold = std::move(fd);
    return kDosOk;
}

void DropMountHold(const std::string& holdersDir, UniqueFd& hold) {
    if (!hold.Valid()) return;
    unlink((holdersDir + "/" + HoldFileName(hold)).c_str());
    hold.Reset();
}

int CountMountHolders(const std::string& holdersDir) {
    DIR* d = opendir(holdersDir.c_str());
    if (!d) return 0;
    int live = 0;
    while (struct dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = holdersDir + "/" + name;
        UniqueFd fd(open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
        if (!fd.Valid()) continue;
        if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
            unlink(path.c_str());  // its run is over
            continue;
        }
        ++live;
    }
    closedir(d);
    return live;
}

bool LockFileWithin(const std::string& path, int timeoutMs, UniqueFd& lock) {
    UniqueFd fd = OpenLockFile(path);
    if (!fd.Valid()) return false;
    for (int waited = 0;; waited += 20) {
        if (flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
            lock = std::move(fd);
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (waited >= timeoutMs) return false;
        const struct timespec pause {0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
}

}  // namespace wyn
