#include "platform/dos/dos_attr.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dos/dos.h"

namespace wyn {
namespace {

constexpr const char* kXattrName = "user.DOSATTRIB";
constexpr uint8_t kStoredBits = kAttrHidden | kAttrSystem | kAttrArchive | kAttrShareable;

// What a file system without DOS attributes can keep: the mode and the name.
uint8_t Derived(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return kAttrDirectory;
    return (st.st_mode & S_IWUSR) ? 0 : kAttrReadOnly;
}

bool NotSupported(int err) { return err == ENOTSUP || err == EOPNOTSUPP || err == EPERM; }

// One attribute write, either by path or by descriptor.
struct AttrTarget {
    const std::string* path = nullptr;
    int fd = -1;
    int Stat(struct stat& st) const { return fd >= 0 ? fstat(fd, &st) : stat(path->c_str(), &st); }
    int Chmod(mode_t m) const { return fd >= 0 ? fchmod(fd, m) : chmod(path->c_str(), m); }
    int Set(const std::string& v) const {
        return fd >= 0 ? fsetxattr(fd, kXattrName, v.data(), v.size(), 0)
                       : setxattr(path->c_str(), kXattrName, v.data(), v.size(), 0);
    }
    int Remove() const { return fd >= 0 ? fremovexattr(fd, kXattrName) : removexattr(path->c_str(), kXattrName); }
};

DosCode Write(const AttrTarget& t, std::string_view hostName, uint8_t attr, bool useXattr) {
    struct stat st {};
    if (t.Stat(st) != 0) return DosCodeFromErrno(errno);
    const bool dir = S_ISDIR(st.st_mode);
    if (attr & kAttrVolume) return kDosAccessDenied;
    if ((attr & kAttrDirectory) && !dir) return kDosAccessDenied;
    attr = static_cast<uint8_t>(attr & ~kAttrDirectory);

    // Read-only is the owner write bit of files; a directory keeps its mode (its read-only
    // bit means nothing to DOS and must not stop files being made in it).
    mode_t mode = st.st_mode & 07777;
    const bool wantReadOnly = (attr & kAttrReadOnly) != 0;
    mode_t finalMode = mode;
    if (!dir) finalMode = wantReadOnly ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);

    const uint8_t fallback = FallbackDosAttr(hostName, st);
    const bool plain = (attr & kStoredBits) == (fallback & kStoredBits);
    // user.* attributes need write access: open the mode up first, close it last.
    const bool lift = !dir && !(mode & S_IWUSR) && useXattr;
    if (lift && t.Chmod(mode | S_IWUSR) != 0) return DosCodeFromErrno(errno);
    DosCode code = kDosOk;
    if (useXattr) {
        uint8_t stored = attr & (kStoredBits | kAttrReadOnly);
        if (dir) stored |= kAttrDirectory;
        const int rc = plain ? t.Remove() : t.Set(FormatDosAttrib(stored));
        if (rc != 0) {
            const int err = errno;
            if (plain && err == ENODATA) {
                // nothing stored: the fallback already gives these bits
            } else if (NotSupported(err)) {
                if (!plain) code = kDosAccessDenied;
            } else {
                code = DosCodeFromErrno(err);
            }
        }
    } else if (!plain) {
        code = kDosAccessDenied;
    }
    if (code != kDosOk) {
        if (lift) t.Chmod(mode);
        return code;
    }
    if (finalMode != (lift ? (mode | S_IWUSR) : mode) && t.Chmod(finalMode) != 0) return DosCodeFromErrno(errno);
    return kDosOk;
}

}  // namespace

std::string FormatDosAttrib(uint8_t attr) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(attr));
    return buf;
}

std::optional<uint8_t> ParseDosAttrib(std::string_view v) {
    if (v.size() < 3 || v[0] != '0' || (v[1] != 'x' && v[1] != 'X')) return std::nullopt;
    unsigned value = 0;
    size_t i = 2;
    for (; i < v.size() && i < 10; ++i) {
        const char c = v[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else break;
        value = value * 16 + d;
    }
    if (i == 2) return std::nullopt;
    return static_cast<uint8_t>(value & 0xFF);
}

uint8_t FallbackDosAttr(std::string_view hostName, const struct stat& st) {
    uint8_t a = Derived(st);
    if (!hostName.empty() && hostName[0] == '.' && hostName != "." && hostName != "..") a |= kAttrHidden;
    if (!S_ISDIR(st.st_mode)) a |= kAttrArchive;
    return a;
}

namespace {

// The stored bits when the value read (n bytes) holds them, else what the name and mode give.
uint8_t FromStored(const char* buf, ssize_t n, std::string_view hostName, const struct stat& st) {
    if (n > 0) {
        if (auto v = ParseDosAttrib(std::string_view(buf, static_cast<size_t>(n))))
            return static_cast<uint8_t>(Derived(st) | (*v & kStoredBits));
    }
    return FallbackDosAttr(hostName, st);
}

}  // namespace

uint8_t ReadDosAttr(const std::string& hostPath, std::string_view hostName, const struct stat& st,
                    bool useXattr) {
    char buf[256];
    const ssize_t n = useXattr ? getxattr(hostPath.c_str(), kXattrName, buf, sizeof buf) : -1;
    return FromStored(buf, n, hostName, st);
}

namespace {

// getxattrat(2) (Linux 6.13): the attribute of a name in an open directory, in one
// call and without a path walk. The C library has no wrapper for it yet.
#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
constexpr long kGetXattrAt = 464;  // the same number in every table that has it
struct XattrArgs {
    uint64_t value;
    uint32_t size;
    uint32_t flags;
};
std::atomic<bool> gNoGetXattrAt{false};

// The value's length, or -1 with errno; errno ENOSYS when the kernel lacks the call.
ssize_t GetXattrAt(int dirFd, const std::string& name, char* buf, size_t size) {
    if (gNoGetXattrAt.load(std::memory_order_relaxed)) {
        errno = ENOSYS;
        return -1;
    }
    XattrArgs args{reinterpret_cast<uintptr_t>(buf), static_cast<uint32_t>(size), 0};
    const long n = syscall(kGetXattrAt, dirFd, name.c_str(), 0, kXattrName, &args, sizeof args);
    if (n < 0 && errno == ENOSYS) gNoGetXattrAt.store(true);
    return static_cast<ssize_t>(n);
}

// A system call filter may refuse a call it does not know with EPERM: when the
// read by /proc then works, the new call is given up for good.
void GetXattrAtRefused() { gNoGetXattrAt.store(true); }
#else
ssize_t GetXattrAt(int, const std::string&, char*, size_t) {
    errno = ENOSYS;
    return -1;
}
void GetXattrAtRefused() {}
#endif

}  // namespace

uint8_t ReadDosAttrAt(int dirFd, const std::string& hostPath, std::string_view hostName, const struct stat& st,
                      bool useXattr) {
    if (!useXattr || dirFd < 0) return ReadDosAttr(hostPath, hostName, st, useXattr);
    char buf[256];
    const std::string name(hostName);
    const ssize_t direct = GetXattrAt(dirFd, name, buf, sizeof buf);
    const bool refused = direct < 0 && errno == EPERM;
    if (direct >= 0 || (errno != ENOSYS && !refused)) return FromStored(buf, direct, hostName, st);
    // Without it: the descriptor's own entry under /proc is the open directory
    // itself, so the name is looked up in the directory that was opened, never
    // along a path that may have been swapped since; a file opened for this
    // alone would cost two calls more.
    static const bool procFds = access("/proc/self/fd", X_OK) == 0;
    if (!procFds) return ReadDosAttr(hostPath, hostName, st, useXattr);
    std::string at = "/proc/self/fd/" + std::to_string(dirFd);
    at += '/';
    at += hostName;
    const ssize_t n = getxattr(at.c_str(), kXattrName, buf, sizeof buf);
    if (refused && (n >= 0 || errno != EPERM)) GetXattrAtRefused();
    return FromStored(buf, n, hostName, st);
}

uint8_t ReadDosAttrFd(int fd, std::string_view hostName, const struct stat& st, bool useXattr) {
    char buf[256];
    const ssize_t n = useXattr && fd >= 0 ? fgetxattr(fd, kXattrName, buf, sizeof buf) : -1;
    return FromStored(buf, n, hostName, st);
}

DosCode WriteDosAttr(const std::string& hostPath, std::string_view hostName, uint8_t attr, bool useXattr) {
    AttrTarget t;
    t.path = &hostPath;
    return Write(t, hostName, attr, useXattr);
}

DosCode WriteDosAttrFd(int fd, std::string_view hostName, uint8_t attr, bool useXattr) {
    AttrTarget t;
    t.fd = fd;
    return Write(t, hostName, attr, useXattr);
}

}  // namespace wyn
