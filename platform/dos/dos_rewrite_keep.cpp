/*
 * Keeps a copy of a file's new and old content beside it while the file is rewritten in place, so
 * a cut rewrite can be undone. Make copies the scratch's new content and then the file's current
 * content into one private file, tags it with a header attribute, and puts it on the disk. PutBack
 * restores the old half after a failed rewrite, and Drop removes the keep once the file is whole.
 * SettleRewriteLeft handles a keep that a killed run left behind: it decodes the header, checks
 * that the named file is the same inode, and compares it with both halves to decide whether to
 * restore it.
 */
#include "platform/dos/dos_rewrite_keep.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/drive_map.h"
#include "platform/dos/dos_temp_names.h"

namespace wyn {

namespace {

// Which file a keep belongs to and how its content is laid out: written on the
// keep once its content is complete, so a keep without it never had its file
// touched.
constexpr const char* kRewriteXattr = "user.WynFM.rewrite";

// The keep holds newSize bytes of new content at offset 0, followed by oldSize bytes of old
// content at offset newSize; dev and ino identify the file that name must still lead to.
struct KeepHeader {
    dev_t dev = 0;
    ino_t ino = 0;
    uint64_t newSize = 0, oldSize = 0;
    struct timespec oldTime {};
    std::string name;  // the file's name in the keep's directory
};

// Writes the tag "R1", six space-separated numbers and a newline, then the name; putting the name
// last lets it hold spaces. With dev 5, ino 9, new 3 and old 7, the header starts "R1 5 9 3 7 ".
// The 160-byte buffer fits six 20-digit numbers.
std::string EncodeHeader(const KeepHeader& h) {
    char head[160];
    std::snprintf(head, sizeof head, "R1 %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRIu64 " %" PRId64 " %ld\n",
                  static_cast<uint64_t>(h.dev), static_cast<uint64_t>(h.ino), h.newSize, h.oldSize,
                  static_cast<int64_t>(h.oldTime.tv_sec), h.oldTime.tv_nsec);
    return head + h.name;
}

// Reads at most 511 bytes so the terminator fits, and takes everything after the first newline as
// the name. Rejecting an empty name, a slash, "." and ".." keeps the later openat on dirFd inside
// that directory.
bool DecodeHeader(int keepFd, KeepHeader& h) {
    char buf[512];
    const ssize_t n = fgetxattr(keepFd, kRewriteXattr, buf, sizeof buf - 1);
    if (n <= 0) return false;
    buf[n] = '\0';
    const char* nl = static_cast<const char*>(std::memchr(buf, '\n', static_cast<size_t>(n)));
    if (!nl) return false;
    uint64_t dev = 0, ino = 0;
    int64_t sec = 0;
    long nsec = 0;
    if (std::sscanf(buf, "R1 %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNu64 " %" SCNd64 " %ld", &dev, &ino, &h.newSize,
                    &h.oldSize, &sec, &nsec) != 6)
        return false;
    h.dev = static_cast<dev_t>(dev);
    h.ino = static_cast<ino_t>(ino);
    h.oldTime.tv_sec = static_cast<time_t>(sec);
    h.oldTime.tv_nsec = nsec;
    h.name.assign(nl + 1, static_cast<size_t>(buf + n - (nl + 1)));
    return !h.name.empty() && h.name.find('/') == std::string::npos && h.name != "." && h.name != "..";
}

// The old content, size and modification time back into target, on the disk.
DosCode PutOldBack(int target, int keep, const KeepHeader& h) {
    // Truncation is needed because the new content may have been longer than the old. UTIME_OMIT
    // leaves the access time alone, and EINVAL from fdatasync counts as success.
    if (const DosCode rc = CopyFileRange(keep, static_cast<off_t>(h.newSize), target, 0, h.oldSize); rc != kDosOk)
        return rc;
    if (ftruncate(target, static_cast<off_t>(h.oldSize)) != 0) return DosCodeFromErrno(errno);
    const struct timespec times[2] = {{0, UTIME_OMIT}, h.oldTime};
    (void)futimens(target, times);  // the content is what matters; a time not kept is no loss of data
    if (fdatasync(target) != 0 && errno != EINVAL) return DosCodeFromErrno(errno);
    return kDosOk;
}

// Loops because pread may return fewer bytes than asked; end of file before n bytes gives false.
// When n is 0 it returns true without reading, which callers rely on when a length is 0.
bool ReadExactly(int fd, char* buf, size_t n, uint64_t at) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = pread(fd, buf + got, n - got, static_cast<off_t>(at + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// New and Old mean exactly that content, Mix means each byte matches one side, and Other means
// something else.
enum class KeepFound : uint8_t { New, Old, Mix, Other };

// What the file holds next to the keep's two versions. A cut rewrite leaves
// at each byte the new one or the old one (or, past the old end, the zeros
// of the room claimed), at one of the sizes the rewrite goes through.
KeepFound CompareWithKeep(int target, uint64_t size, int keep, const KeepHeader& h) {
    // With new 3 and old 5, a 5-byte file passes the size check. Bytes 3 and 4 can match only the
    // old content, because newLen is 3. With new 5 and old 3, bytes 3 and 4 must be new or zero.
    bool isNew = size == h.newSize, isOld = size == h.oldSize;
    if (size != h.newSize && size != h.oldSize && size != std::max(h.newSize, h.oldSize)) return KeepFound::Other;
    constexpr size_t kStep = 1u << 20;
    std::vector<char> t(kStep), n(kStep), o(kStep);
    for (uint64_t at = 0; at < size; at += kStep) {
        const size_t len = static_cast<size_t>(std::min<uint64_t>(kStep, size - at));
        const size_t newLen = at < h.newSize ? static_cast<size_t>(std::min<uint64_t>(len, h.newSize - at)) : 0;
        const size_t oldLen = at < h.oldSize ? static_cast<size_t>(std::min<uint64_t>(len, h.oldSize - at)) : 0;
        if (!ReadExactly(target, t.data(), len, at) || !ReadExactly(keep, n.data(), newLen, at) ||
            !ReadExactly(keep, o.data(), oldLen, h.newSize + at))
            return KeepFound::Other;
        for (size_t i = 0; i < len; ++i) {
            const bool asNew = i < newLen && t[i] == n[i];
            const bool asOld = i < oldLen ? t[i] == o[i] : t[i] == 0;
            isNew = isNew && asNew;
            isOld = isOld && i < oldLen && asOld;
            if (!asNew && !asOld) return KeepFound::Other;
        }
    }
    return isNew ? KeepFound::New : isOld ? KeepFound::Old : KeepFound::Mix;
}

}  // namespace

// With a held descriptor it syncs that descriptor; otherwise it opens the path. Failures are
// ignored.
void SyncHostDirectory(const std::string& dir, int dirFd) {
    if (dirFd != AT_FDCWD) {
        (void)fsync(dirFd);  // best effort: the files in it are on the disk already
        return;
    }
    const UniqueFd d(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.Valid()) (void)fsync(d.Get());
}

// When n is 0 nothing is copied and it returns kDosOk.
DosCode CopyFileRange(int from, off_t fromAt, int to, off_t toAt, uint64_t n) {
    loff_t in = fromAt, out = toAt;
    const loff_t end = fromAt + static_cast<loff_t>(n);
    while (in < end) {
        // copy_file_range advances in and out itself, so the fallback below resumes where the
        // kernel stopped and never copies a byte twice.
        const ssize_t got = copy_file_range(from, &in, to, &out, static_cast<size_t>(end - in), 0);
        if (got > 0) continue;
        if (got == 0) return kDosReadPastEnd;
        if (errno == EINTR) continue;
        // These errnos mean the kernel cannot copy between this pair of files, so the copy falls
        // back to pread and pwrite. Any other errno is reported.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return DosCodeFromErrno(errno);
        std::vector<char> buf(1u << 20);
        while (in < end) {
            const size_t want = static_cast<size_t>(std::min<loff_t>(static_cast<loff_t>(buf.size()), end - in));
            const ssize_t r = pread(from, buf.data(), want, in);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return r < 0 ? DosCodeFromErrno(errno) : kDosReadPastEnd;
            for (ssize_t done = 0; done < r;) {
                const ssize_t w = pwrite(to, buf.data() + done, static_cast<size_t>(r - done), out);
                if (w < 0 && errno == EINTR) continue;
                // A write of 0 bytes is reported as a disk error, which keeps the loop from
                // spinning.
                if (w <= 0) return w < 0 ? DosCodeFromErrno(errno) : kDosDiskWriteError;
                done += w;
                out += w;
            }
            in += r;
        }
    }
    return kDosOk;
}

// Drop comes first, so an object holds at most one keep. A fault set on dos_ for a call makes this
// step fail with that errno.
DosCode RewriteKeep::Make(const std::string& dir, int dirFd, const std::string& name, int target,
                          const struct stat& old, int scratch, uint64_t newSize) {
    Drop();
    dir_ = dir;
    dirFd_ = dirFd;
    newSize_ = newSize;
    oldSize_ = static_cast<uint64_t>(old.st_size);
    oldTime_ = old.st_mtim;
    if (const int e = dos_.Faults().Hit(DosCall::Open)) return DosCodeFromErrno(e);
    int fd = -1, createErr = 0;
    // O_EXCL turns a name already taken into kDosFileExists. The cache mark taken before the
    // create and Changed after it tell the name cache about the new entry. The chosen name lands
    // in name_.
    const DosCode made = MakeDosTempName(DosTempKind::Rewrite, [&](const std::string& n) -> DosCode {
        const std::string at = dirFd == AT_FDCWD ? JoinHostPath(dir, n) : n;
        const DosDirMark mark = dos_.NameCache().MarkIfKept(dir, dirFd == AT_FDCWD ? -1 : dirFd);
        fd = openat(dirFd, at.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kDosTempMode);
        if (fd < 0) {
            createErr = errno;
            return errno == EEXIST ? kDosFileExists : DosCodeFromErrno(errno);
        }
        dos_.NameCache().Changed(mark, {}, n);
        return kDosOk;
    }, name_);
    // name_ is cleared so Drop never unlinks a name that is not ours. Permission and read-only
    // failures give kDosOk with Held() false.
    if (made != kDosOk) {
        name_.clear();
        // A directory that takes no new files still has its file rewritten, as before there were keeps.
        return createErr == EACCES || createErr == EPERM || createErr == EROFS ? kDosOk : made;
    }
    fd_ = UniqueFd(fd);
    // Without our mark no later run could prove the keep ours, nor tell what it is.
    if (!ClaimDosTempFile(fd_.Get())) {
        Drop();
        return kDosOk;
    }
    DosCode rc = kDosOk;
    if (const int e = dos_.Faults().Hit(DosCall::Write)) rc = DosCodeFromErrno(e);
    if (rc == kDosOk) rc = CopyFileRange(scratch, 0, fd_.Get(), 0, newSize_);
    if (rc == kDosOk) rc = CopyFileRange(target, 0, fd_.Get(), static_cast<off_t>(newSize_), oldSize_);
    // The header is written only after both halves are copied, so a keep without one never saw its
    // file touched. ENOTSUP, ERANGE and E2BIG mean no mark fits, so there is no keep but the
    // rewrite may go on.
    if (rc == kDosOk) {
        const std::string header = EncodeHeader({old.st_dev, old.st_ino, newSize_, oldSize_, oldTime_, name});
        if (fsetxattr(fd_.Get(), kRewriteXattr, header.data(), header.size(), 0) != 0) {
            const int err = errno;
            Drop();
            return err == ENOTSUP || err == ERANGE || err == E2BIG ? kDosOk : DosCodeFromErrno(err);
        }
    }
    if (rc == kDosOk) {
        if (const int e = dos_.Faults().Hit(DosCall::Flush)) rc = DosCodeFromErrno(e);
        else if (fdatasync(fd_.Get()) != 0 && errno != EINVAL) rc = DosCodeFromErrno(errno);
    }
    if (rc != kDosOk) {
        Drop();
        return rc;
    }
    // The directory is synced so the keep's name survives a crash as well as its data.
    SyncHostDirectory(dir_, dirFd_);
    return kDosOk;
}

// The name is cleared even when unlinkat fails; only a successful unlink updates the cache.
void RewriteKeep::Drop() {
    if (!name_.empty()) {
        const std::string at = dirFd_ == AT_FDCWD ? JoinHostPath(dir_, name_) : name_;
        const DosDirMark mark = dos_.NameCache().MarkIfKept(dir_, dirFd_ == AT_FDCWD ? -1 : dirFd_);
        if (unlinkat(dirFd_, at.c_str(), 0) == 0) dos_.NameCache().Changed(mark, name_, {});
        name_.clear();
    }
    fd_.Reset();
}

// The header is rebuilt from the fields kept in memory; dev, ino and name are not needed to write
// back through target.
DosCode RewriteKeep::PutBack(int target) {
    if (!Held()) return kDosOk;
    KeepHeader h;
    h.newSize = newSize_;
    h.oldSize = oldSize_;
    h.oldTime = oldTime_;
    const DosCode rc = PutOldBack(target, fd_.Get(), h);
    if (rc == kDosOk) {
        Drop();
    } else {
        // Forgetting the name without unlinking leaves the keep on the disk.
        fd_.Reset();  // unheld, for a later run's sweep to settle
        name_.clear();
    }
    return rc;
}

// A keep shorter than both halves together is left alone.
RewriteLeftFate SettleRewriteLeft(int dirFd, int keepFd) {
    KeepHeader h;
    // A keep without its header never saw its file touched.
    if (!DecodeHeader(keepFd, h)) return RewriteLeftFate::Settled;
    struct stat keep {};
    if (fstat(keepFd, &keep) != 0 || static_cast<uint64_t>(keep.st_size) < h.newSize + h.oldSize)
        return RewriteLeftFate::Kept;
    // Through the name as the writer went (a link the user's own leads on).
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // If read-write fails it falls back to read-only, which is enough to tell New or Old; a Mix
    // then fails to be put back and the keep is Kept. O_NONBLOCK stops a FIFO under the name from
    // blocking the open before the S_ISREG check.
    UniqueFd target(openat(dirFd, h.name.c_str(), O_RDWR | flags));
    if (!target.Valid()) target = UniqueFd(openat(dirFd, h.name.c_str(), O_RDONLY | flags));
    struct stat st {};
    if (!target.Valid() || fstat(target.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != h.dev ||
        st.st_ino != h.ino)
        return RewriteLeftFate::Kept;
    // A file holding exactly one version needs nothing, and a mix of the two gets its old content
    // back.
    switch (CompareWithKeep(target.Get(), static_cast<uint64_t>(st.st_size), keepFd, h)) {
        case KeepFound::New:
        case KeepFound::Old: return RewriteLeftFate::Settled;
        case KeepFound::Mix: return PutOldBack(target.Get(), keepFd, h) == kDosOk ? RewriteLeftFate::Settled
                                                                              : RewriteLeftFate::Kept;
        case KeepFound::Other: break;
    }
    return RewriteLeftFate::Kept;
}

}  // namespace wyn
