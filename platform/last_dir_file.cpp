#include "platform/last_dir_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace wyn {

bool WriteLastDirFile(const Environment& env, std::string_view hostDir) {
    const std::optional<std::string> file = env.Get(kLastDirVariable);
    if (!file || file->empty()) return true;
    const int fd = open(file->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < hostDir.size()) {
        const ssize_t n = write(fd, hostDir.data() + done, hostDir.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    return close(fd) == 0 && ok;
}

}  // namespace wyn
