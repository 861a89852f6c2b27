/*
 * Wraps a read-only host file descriptor together with the size taken when it was opened. Reads go
 * through pread at explicit offsets, so no shared file position is kept. The file also stamps a
 * file's device, inode, size and times so callers can tell whether what they read still matches
 * it. Open is OpenAt relative to the current directory. StampSettleNs decides how close to now a
 * modification must be to count as recent.
 */
#include "platform/dos/host_read_file.h"

#include "platform/dos/dos.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace wyn {
// The moved-from object's size is zeroed, so it reports 0 like a closed one.
HostReadFile::HostReadFile(HostReadFile&& o) noexcept
    : fd_(std::move(o.fd_)), size_(std::exchange(o.size_, 0)) {}

HostReadFile& HostReadFile::operator=(HostReadFile&& o) noexcept {
    if (this != &o) {
        fd_ = std::move(o.fd_);
        size_ = std::exchange(o.size_, 0);
    }
    return *this;
}

DosCode HostReadFile::Open(const std::string& hostPath) { return OpenAt(AT_FDCWD, hostPath); }

DosCode HostReadFile::OpenAt(int dirFd, const std::string& name) {
    // Any file already held is released first, so a failed open leaves the object closed rather
    // than still holding the old file.
    Close();
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; it is refused below.
    const int noFollow = dirFd == AT_FDCWD ? 0 : O_NOFOLLOW;
    UniqueFd fd(::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow));
    if (!fd.Valid()) return DosCodeFromErrno(errno);
    struct stat st {};
    // Directories, FIFOs and devices are all refused here, after the non-blocking open has already
    // returned.
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return kDosAccessDenied;
    fd_ = std::move(fd);
    size_ = static_cast<uint64_t>(st.st_size);
    return kDosOk;
}

void HostReadFile::Close() {
    fd_.Reset();
    size_ = 0;
}

int64_t HostReadFile::ReadAt(uint64_t offset, void* buf, size_t n) const {
    if (!fd_.Valid()) return -1;
    auto* out = static_cast<unsigned char*>(buf);
    size_t done = 0;
    // pread may return fewer bytes than asked, so the loop asks again for the rest and retries on
    // EINTR. Example: n = 100 with 60 bytes left before end of file returns 60.
    while (done < n) {
        const ssize_t r = ::pread(fd_.Get(), out + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        done += static_cast<size_t>(r);
    }
    return static_cast<int64_t>(done);
}

namespace {
int64_t StampNanoseconds(const struct timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }
}  // namespace

std::optional<HostFileVersion> HostFileVersionOf(const std::string& hostPath) {
    struct stat st {};
    if (stat(hostPath.c_str(), &st) != 0) return std::nullopt;
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    HostFileVersion v{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<uint64_t>(st.st_size), StampNanoseconds(st.st_mtim), StampNanoseconds(st.st_ctim)};
    // Example: a file modified 1 s ago is recent on a file system that gets the 3 s step, but not
    // on ext4, which gets 50 ms.
    v.recent = StampNanoseconds(now) - v.modifiedNs <= StampSettleNs(hostPath);
    return v;
}

int64_t StampSettleNs(const std::string& hostPath) {
    // 50 ms and 3 s, in nanoseconds; a file system that cannot be asked gets the coarse step.
    constexpr int64_t kFine = 50'000'000, kCoarse = 3'000'000'000;
    struct statfs fs {};
    if (statfs(hostPath.c_str(), &fs) != 0) return kCoarse;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case OVERLAYFS_SUPER_MAGIC: return kFine;
        default: return kCoarse;
    }
}

}  // namespace wyn
