// Host file descriptors: one owner that closes, and a write that finishes.
#pragma once

#include <cstddef>
#include <string_view>

namespace wyn {

// Owns one descriptor and closes it when it goes out of scope. Moving hands
// ownership over; Release gives it up without closing.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes the descriptor held (if any) and takes fd. Returns the errno of a
    // failed close, 0 otherwise, for writers that must know the data arrived.
    int Reset(int fd = -1);

private:
    int fd_ = -1;
};

// Writes all n bytes, going on after interrupted or partial writes. Returns 0,
// or the errno that stopped it (ENOSPC when the descriptor accepts nothing).
// A non-blocking descriptor that is full fails with EAGAIN unless waitWhenFull,
// which waits for room instead (a terminal or pipe being relayed to); with
// giveUpMs >= 0 a wait that long without room fails with EAGAIN after all (a
// terminal that takes nothing is as good as gone), and a descriptor that reports
// a hang-up while full fails with EIO.
// Safe to call from a signal handler: it uses only write(2) and poll(2).
[[nodiscard]] int WriteAll(int fd, const void* data, size_t n, bool waitWhenFull = false, int giveUpMs = -1);
[[nodiscard]] inline int WriteAll(int fd, std::string_view bytes, bool waitWhenFull = false, int giveUpMs = -1) {
    return WriteAll(fd, bytes.data(), bytes.size(), waitWhenFull, giveUpMs);
}

// Whether fd (a file or directory) lies on a file system whose every call
// waits for another machine or process to answer (NFS, SMB, FUSE such as
// sshfs, ...): there, work on many small files gains from overlapping the waits.
bool OnFileSystemThatWaits(int fd);

}  // namespace wyn
