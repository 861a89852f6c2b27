// A file-size limit for the test process: writes past it fail with EFBIG, as a
// full disk would make them fail, without filling a real disk.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace wyn::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

// Tests that need file permissions to hold skip themselves under root, which
// ignores them; CI runs them again as an ordinary user.
bool RunningAsRoot();

}  // namespace wyn::test
