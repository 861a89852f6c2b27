#include "support/deep_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/fd_io.h"

namespace wyn::test {

DeepChain::DeepChain(const std::string& root, int n) : root_(root) {
    UniqueFd at(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int i = 0; i < n && at.Valid(); ++i) {
        if (mkdirat(at.Get(), "d", 0755) != 0) return;
        at = UniqueFd(openat(at.Get(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ++made_;
    }
    if (at.Valid()) close(openat(at.Get(), "leaf.txt", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
}

DeepChain::~DeepChain() { Remove(root_, made_); }

void DeepChain::Remove(const std::string& root, int levels) {
    // Level by level from the top: root/d/d becomes root/d, so no path grows long.
    const std::string top = root + "/d", below = root + "/d/d", moved = root + "/t";
    std::error_code ignored;
    for (int i = 0; i < levels; ++i) {
        if (rename(below.c_str(), moved.c_str()) != 0) break;
        std::filesystem::remove_all(top, ignored);
        rename(moved.c_str(), top.c_str());
    }
    std::filesystem::remove_all(top, ignored);
}

MemoryDir::MemoryDir() {
    char shm[] = "/dev/shm/wynwalk.XXXXXX";
    if (mkdtemp(shm)) path_ = shm;
}

MemoryDir::~MemoryDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

DescriptorLimit::DescriptorLimit(rlim_t descriptors) {
    if (descriptors == 0 || getrlimit(RLIMIT_NOFILE, &old_) != 0) return;
    struct rlimit low = old_;
    low.rlim_cur = descriptors;
    set_ = setrlimit(RLIMIT_NOFILE, &low) == 0;
}

rlim_t DescriptorLimit::LeavingFree(int n) {
    // New descriptors take the lowest free numbers: the limit falls on the
    // (n+1)th of them, and those open above it stay usable.
    int fd = 0;
    for (int free = 0;; ++fd)
        if (fcntl(fd, F_GETFD) == -1 && ++free > n) break;
    return static_cast<rlim_t>(fd);
}

DescriptorLimit::~DescriptorLimit() {
    if (set_) setrlimit(RLIMIT_NOFILE, &old_);
}

}  // namespace wyn::test
