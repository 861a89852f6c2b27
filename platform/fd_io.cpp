#include "platform/fd_io.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace wyn {

int UniqueFd::Reset(int fd) {
    int err = 0;
    if (fd_ >= 0 && ::close(fd_) != 0 && errno != EINTR) err = errno;
    fd_ = fd;
    return err;
}

int WriteAll(int fd, const void* data, size_t n, bool waitWhenFull) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (waitWhenFull && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                struct pollfd wait {fd, POLLOUT, 0};
                ::poll(&wait, 1, 100);
                continue;
            }
            return errno;
        }
        if (w == 0) return ENOSPC;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 0;
}

}  // namespace wyn
