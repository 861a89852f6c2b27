// A small tmpfs mounted on an existing directory for one test, taken away
// again when it ends. Mounting needs root: elsewhere Mounted() is false and the
// test skips.
#pragma once

#include <sys/mount.h>

#include <string>

namespace wyn::test {

class TmpfsMount {
public:
    explicit TmpfsMount(std::string dir) : dir_(std::move(dir)) {
        mounted_ = mount("none", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m") == 0;
    }
    ~TmpfsMount() {
        if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string dir_;
    bool mounted_ = false;
};

}  // namespace wyn::test
