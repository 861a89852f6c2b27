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

int WriteAll(int fd, const void* data, size_t n, bool waitWhenFull, int giveUpMs) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            if (waitWhenFull && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                struct pollfd wait {fd, POLLOUT, 0};
                const int ready = ::poll(&wait, 1, giveUpMs >= 0 ? giveUpMs : 100);
                if (ready == 0 && giveUpMs >= 0) return EAGAIN;
                if (ready > 0 && (wait.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(wait.revents & POLLOUT))
                    return EIO;  // full for good: nobody reads the other end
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
