/*
 * Wraps host descriptors: an owner that closes them, a write loop that finishes or reports the
 * errno that stopped it, and a test of the file system type behind a descriptor.
 */
#include "platform/fd_io.h"

#include <cerrno>
#include <linux/magic.h>
#include <poll.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace wyn {

int UniqueFd::Reset(int fd) {
    int err = 0;
    // An EINTR from close counts as no error; the new descriptor is taken whatever close returned.
    if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR) err = errno;
    fd_ = fd;
    return err;
}

int WriteAll(int fd, const void* data, size_t n, bool waitWhenFull, int giveUpMs) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (waitWhenFull && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                struct pollfd wait {fd, POLLOUT, 0};
                // With giveUpMs below 0 it polls in 100 ms slices and loops until room appears; a
                // failed poll also just retries.
                const int ready = ::poll(&wait, 1, giveUpMs >= 0 ? giveUpMs : 100);
                if (ready == 0 && giveUpMs >= 0) return EAGAIN;
                if (ready > 0 && (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(wait.revents & POLLOUT))
                    return EIO;  // full for good: nobody reads the other end
                continue;
            }
            return errno;
        }
        // A write that takes zero bytes would otherwise repeat forever.
        if (w == 0) return ENOSPC;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

bool OnFileSystemThatWaits(int fd) {
    struct statfs fs {};
    // A failed fstatfs counts as not waiting.
    if (fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case FUSE_SUPER_MAGIC:
        case NFS_SUPER_MAGIC:
        case CIFS_SUPER_MAGIC:
        case SMB2_SUPER_MAGIC:
        case SMB_SUPER_MAGIC:
        case V9FS_MAGIC:
        case CEPH_SUPER_MAGIC:
        case AFS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

}  // namespace wyn
