#include "platform/dos/dos_copy.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_temp_names.h"
#include "platform/dos/drive_map.h"

namespace wyn {

namespace {

// The fallback when the kernel cannot copy between the two files itself.
constexpr size_t kBufferSize = 1u << 20;

// The last pair of file systems (source, target device) between which the
// kernel refused to copy: a tree copied across them asks it once, not per file.
thread_local std::pair<uint64_t, uint64_t> noKernelCopy{0, 0};
// The most one kernel copy is asked for (it moves at most about 2 GiB a call anyway).
constexpr uint64_t kMaxRangeStep = 1u << 30;

int64_t MonotonicNs() {
    struct timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// What a *at call is given for an entry: its directory's descriptor and its
// own name there, or (no open directory) the working directory and its full path.
int DirFd(const DosDirHandle* dir) { return dir ? dir->fd() : AT_FDCWD; }
std::string AtName(const DosDirHandle* dir, const std::string& hostPath) { return dir ? HostBaseName(hostPath) : hostPath; }

void FillFromHost(const std::string& host, DosCopyTarget& out, const Dos& dos) {
    struct stat lst {};
    const int dirFd = DirFd(out.dir);
    const std::string at = AtName(out.dir, host);
    out.hostPath = host;
    out.exists = fstatat(dirFd, at.c_str(), &lst, AT_SYMLINK_NOFOLLOW) == 0;
    if (!out.exists) return;
    out.link = S_ISLNK(lst.st_mode);
    if (out.link) {
        std::vector<char> text(PATH_MAX + 1);
        const ssize_t n = readlinkat(dirFd, at.c_str(), text.data(), text.size() - 1);
        if (n > 0) out.linkText.assign(text.data(), static_cast<size_t>(n));
    }
    struct stat st = lst;
    if (S_ISLNK(lst.st_mode) && fstatat(dirFd, at.c_str(), &st, 0) != 0) st = lst;
    out.directory = S_ISDIR(st.st_mode);
    out.attr = ReadDosAttr(host, HostBaseName(host), st, dos.UsesExtendedAttributes());
}

DosSourceState SourceStateOf(const struct stat& st) {
    DosSourceState s;
    s.known = true;
    s.device = static_cast<uint64_t>(st.st_dev);
    s.inode = static_cast<uint64_t>(st.st_ino);
    s.size = static_cast<uint64_t>(st.st_size);
    s.mtime = st.st_mtim;
    s.ctime = st.st_ctim;
    return s;
}

bool SameTimespec(const struct timespec& a, const struct timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameSourceState(const DosSourceState& a, const DosSourceState& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && SameTimespec(a.mtime, b.mtime) &&
           SameTimespec(a.ctime, b.ctime);
}

// A change this file makes to a directory, put into the DOS layer's name table
// of the directory in place (Mark before, Note after it succeeded).
class DirChange {
public:
    DirChange(const Dos& dos, const std::string& hostPath, const DosDirHandle* dir = nullptr)
        : dos_(dos), mark_(dos.NameCache().MarkIfKept(HostParent(hostPath), dir ? dir->fd() : -1)) {}
    void Note(std::string_view removed, std::string_view added) { dos_.NameCache().Changed(mark_, removed, added); }

private:
    const Dos& dos_;
    DosDirMark mark_;
};

}  // namespace

DosCode LocateNamedTarget(const Dos& dos, std::string_view dosPath, DosCopyTarget& out) {
    out = DosCopyTarget{};
    out.path = dos.ExpandPath(dosPath);
    const std::optional<std::string> host = dos.HostPath(out.path);
    if (!host) return kDosPathNotFound;
    FillFromHost(*host, out, dos);
    return kDosOk;
}

DosCode LocateCopySource(const Dos& dos, std::string_view path, DosCopySource& out) {
    out = DosCopySource{};
    DosDirEntry e;
    if (const DosCode rc = dos.GetEntry(path, e); rc != kDosOk) return rc;
    const std::optional<std::string> host = dos.HostPath(path);
    if (!host) return kDosPathNotFound;
    out.path = std::string(path);
    out.name = e.name;
    out.hostPath = *host;
    out.symlink = e.symlink;
    out.size = e.size;
    out.attr = e.attr;
    return kDosOk;
}

DosCode CheckSourceUnchanged(const DosCopySource& src, const DosSourceState& state) {
    if (!state.known) return kDosOk;
    struct stat st {};
    // The name itself, never through a link: a link put in its place is not the file copied.
    if (fstatat(DirFd(src.dir), AtName(src.dir, src.hostPath).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? kDosFileNotFound : DosCodeFromErrno(errno);
    return S_ISREG(st.st_mode) && SameSourceState(SourceStateOf(st), state) ? kDosOk : kDosSourceChanged;
}

DosSourceState DosSourceStateOf(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? SourceStateOf(st) : DosSourceState{};
}

DosCode CheckOpenSourceUnchanged(int fd, const DosSourceState& state) {
    if (!state.known) return kDosOk;
    struct stat st {};
    if (fstat(fd, &st) != 0) return DosCodeFromErrno(errno);
    return SameSourceState(SourceStateOf(st), state) ? kDosOk : kDosSourceChanged;
}

DosHostDir HostDirOf(const DosDirHandle& dir) {
    DosHostDir out;
    out.path = dir.DosPath();
    out.hostPath = dir.HostPath();
    out.device = dir.Device();
    out.inode = dir.Inode();
    out.handle = &dir;
    return out;
}

DosCode ResolveDosDir(const Dos& dos, std::string_view dosDir, DosHostDir& out) {
    out.path = dos.ExpandPath(dosDir);
    const std::optional<std::string> host = dos.HostPath(out.path);
    if (!host) return kDosPathNotFound;
    out.hostPath = *host;
    return kDosOk;
}

DosCopySource SourceInDir(const DosHostDir& dir, const DosDirEntry& entry) {
    DosCopySource s;
    s.path = (dir.path.back() == '\\' ? dir.path : dir.path + "\\") + entry.name;
    s.name = entry.name;
    s.hostPath = JoinHostPath(dir.hostPath, entry.hostName);
    s.symlink = entry.symlink;
    s.device = entry.device;
    s.inode = entry.inode;
    s.size = entry.size;
    s.attr = entry.attr;
    s.dir = dir.handle;
    return s;
}

namespace {

// Whether the source's host name is its 8.3 name (in any case).
bool PlainHostName(const DosCopySource& src) {
    return DosUpper(Cp437FromUtf8Lossy(HostBaseName(src.hostPath), '_')) == DosUpper(src.name);
}

}  // namespace

DosCopyTarget NewCopyTarget(const DosHostDir& dir, const DosCopySource& src) {
    DosCopyTarget out;
    const std::string prefix = dir.path.back() == '\\' ? dir.path : dir.path + "\\";
    out.path = prefix + std::string(NameOf(src.path));
    out.hostPath = JoinHostPath(dir.hostPath, HostBaseName(src.hostPath));
    out.plainName = PlainHostName(src) && Dos::ValidDosName(src.name);
    out.dir = dir.handle;
    return out;
}

DosCode LocateCopyTarget(const Dos& dos, const DosHostDir& dir, const DosCopySource& src, bool checkDosName,
                         DosCopyTarget& out) {
    out = NewCopyTarget(dir, src);
    struct stat st {};
    if (fstatat(DirFd(out.dir), AtName(out.dir, out.hostPath).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        out.plainName = false;
        FillFromHost(out.hostPath, out, dos);
        return kDosOk;
    }
    // A plain 8.3 name may stand for an entry that differs only in case.
    if (checkDosName && PlainHostName(src)) {
        DosDirEntry there;
        const std::string prefix = dir.path.back() == '\\' ? dir.path : dir.path + "\\";
        if ((dir.handle ? dos.GetEntryIn(*dir.handle, src.name, there) : dos.GetEntry(prefix + src.name, there)) ==
            kDosOk) {
            out.plainName = false;
            FillFromHost(JoinHostPath(dir.hostPath, there.hostName), out, dos);
            return kDosOk;
        }
    }
    return kDosOk;
}

bool SameFile(const DosCopySource& src, const DosCopyTarget& target) {
    struct stat a {}, b {};
    if (!target.exists || stat(src.hostPath.c_str(), &a) != 0 || stat(target.hostPath.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool SameEntry(const DosCopySource& src, const DosCopyTarget& target) {
    if (!target.exists) return false;
    if (src.hostPath == target.hostPath) return true;
    // Another spelling of the path (another drive letter for the directory, a
    // name the file system does not tell from the source's): one directory, and
    // in it one entry - the file has no other name there, or it is this name.
    struct stat a {}, b {}, da {}, db {};
    if (lstat(src.hostPath.c_str(), &a) != 0 || lstat(target.hostPath.c_str(), &b) != 0 || a.st_dev != b.st_dev ||
        a.st_ino != b.st_ino)
        return false;
    if (stat(HostParent(src.hostPath).c_str(), &da) != 0 || stat(HostParent(target.hostPath).c_str(), &db) != 0 ||
        da.st_dev != db.st_dev || da.st_ino != db.st_ino)
        return false;
    return a.st_nlink == 1 || HostBaseName(src.hostPath) == HostBaseName(target.hostPath);
}

bool RenamesOnlyTheCase(const DosCopySource& src, const DosCopyTarget& target) {
    const std::string typed(NameOf(target.path));
    const std::string now = Cp437FromUtf8Lossy(HostBaseName(src.hostPath), '_');
    return typed != now && DosUpper(typed) == DosUpper(now);
}

bool DosDirInside(const Dos& dos, std::string_view inner, std::string_view outer) {
    const auto hi = dos.HostPath(inner), ho = dos.HostPath(outer);
    if (!hi || !ho) return false;
    struct stat o {};
    char ri[PATH_MAX];
    if (stat(ho->c_str(), &o) != 0 || !realpath(hi->c_str(), ri)) return false;
    // Up from inner, one directory at a time, looking for outer by device and inode.
    for (std::string p = ri;;) {
        struct stat st {};
        if (stat(p.c_str(), &st) == 0 && st.st_dev == o.st_dev && st.st_ino == o.st_ino) return true;
        if (p == "/") return false;
        p = HostParent(p);
    }
}

bool SameDosDirectory(const Dos& dos, std::string_view a, std::string_view b) {
    const auto ha = dos.HostPath(a), hb = dos.HostPath(b);
    struct stat sa {}, sb {};
    return ha && hb && stat(ha->c_str(), &sa) == 0 && stat(hb->c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool DosIsDirectory(const Dos& dos, std::string_view path) {
    const auto host = dos.HostPath(path);
    struct stat st {};
    return host && stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- DosFileCopy ----

void DosTemporarySweep::Restart() {
    clock_gettime(CLOCK_REALTIME, &since_);
    done_.clear();
}

std::vector<std::string> DosTemporarySweep::Before(const Dos& dos, const std::string& hostPath) {
    std::string dir = HostParent(hostPath);
    std::vector<std::string> unproven;
    if (!done_.insert(dir).second) return unproven;
    // Only tidying: the copy goes on whatever is found, and a copy leaves an
    // original set aside by an encryption to that job, which can judge it.
    for (const std::string& name : SweepOwnTemporaries(dos, dir, since_).unproven)
        unproven.push_back(JoinHostPath(dir, name));
    return unproven;
}

DosFileCopy::~DosFileCopy() { Abandon(); }

void DosFileCopy::Abandon() {
    src_.Reset();
    content_.Discard();  // our own partial output; an old target stays as it was
}

DosCode DosFileCopy::Open(const DosCopySource& src, const DosCopyTarget& target, bool replaceReadOnly, bool asMove) {
    Abandon();
    asMove_ = asMove;
    const std::string* srcHost = &src.hostPath;
    if (target.exists && target.directory) return kDosAccessDenied;
    if (target.exists && (target.attr & kAttrReadOnly) && !replaceReadOnly) return kDosAccessDenied;

    if (const int e = dos_.Faults().Hit(DosCall::Open)) return DosCodeFromErrno(e);
    // Found by a walk or picked in a panel: opened in the directory it was listed
    // in, never through a link - but for a link the user picked, which is copied
    // as the file it leads to once it is checked to be the link listed.
    const std::string at = AtName(src.dir, *srcHost);
    if (src.dir && src.symlink) {
        struct stat lst {};
        if (fstatat(src.dir->fd(), at.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0) return DosCodeFromErrno(errno);
        if (!S_ISLNK(lst.st_mode) || (src.inode != 0 && (lst.st_dev != src.device || lst.st_ino != src.inode)))
            return kDosEntryReplaced;
    }
    const int noFollow = src.dir && !src.symlink ? O_NOFOLLOW : 0;
    src_ = UniqueFd(openat(DirFd(src.dir), at.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | noFollow));
    if (!src_.Valid()) return noFollow && errno == ELOOP ? kDosEntryReplaced : DosCodeFromErrno(errno);
    struct stat st {};
    if (fstat(src_.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        src_.Reset();
        return kDosAccessDenied;  // only regular files are read for data
    }
    if (noFollow && src.inode != 0 && (st.st_dev != src.device || st.st_ino != src.inode)) {
        src_.Reset();
        return kDosEntryReplaced;  // another file took the listed one's name
    }
    // (O_NONBLOCK only kept a FIFO from blocking the open: it means nothing to a regular file.)
    // Others may read along but not write while we copy; a lock we cannot get changes nothing.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    (void)fcntl(src_.Get(), F_SETLK, &lock);
    size_ = static_cast<uint64_t>(st.st_size);
    done_ = 0;
    atime_ = st.st_atim;
    mtime_ = st.st_mtim;
    opened_ = SourceStateOf(st);
    hostName_ = HostBaseName(target.hostPath);
    const uint8_t attr = src.attrKnown ? src.attr
                                       : ReadDosAttrFd(src_.Get(), HostBaseName(*srcHost), st, dos_.UsesExtendedAttributes());
    attr_ = static_cast<uint8_t>(attr & ~(kAttrDirectory | kAttrVolume));
    // A new file shows, with nothing stored, what its name and mode give it.
    attrToWrite_ = attr_ != FallbackDosAttr(hostName_, st);
    // As cp gives a new file: the source's permission bits less the umask.
    mode_ = st.st_mode & (asMove ? 07777 : 0777);
    srcUid_ = st.st_uid;
    srcGid_ = st.st_gid;

    using IfTaken = ContentReplacement::IfTaken;
    // Nothing of a killed run can be in a directory this operation made: the
    // name is only claimed exclusively at the end, not looked up first as well.
    const IfTaken ifTaken = target.exists ? IfTaken::Replace
                            : target.freshDirectory ? IfTaken::RefuseAtCommit
                                                    : IfTaken::Refuse;
    if (!target.exists) content_.PlanNewMode(mode_, asMove);
    if (const DosCode rc = content_.Open(target.hostPath, {}, ifTaken, target.dir ? target.dir->fd() : -1, asMove);
        rc != kDosOk) {
        src_.Reset();
        return rc;
    }
    srcDevice_ = static_cast<uint64_t>(st.st_dev);
    dstDevice_ = target.dir ? target.dir->Device() : 0;
    useRange_ = dstDevice_ == 0 || noKernelCopy != std::pair{srcDevice_, dstDevice_};
    return kDosOk;
}

DosCode DosFileCopy::Step(uint64_t& copied) {
    copied = 0;
    if (!src_.Valid() || !content_.IsOpen()) return kDosInvalidHandle;
    const int dst = content_.Fd();
    // All the bytes the file had when it was opened are there: asking the
    // kernel once more only to hear "no more" costs a call per small file.
    if (size_ > 0 && done_ >= size_) return kDosOk;
    if (const int e = dos_.Faults().Hit(DosCall::Read)) return DosCodeFromErrno(e);
    if (const int e = dos_.Faults().Hit(DosCall::Write)) return DosCodeFromErrno(e);
    while (useRange_) {
        // Up to the size the file had at the open, or a plain step past it (a growing file).
        const uint64_t want = size_ > done_ ? std::min(rangeStep_, size_ - done_) : kDosCopyStep;
        const int64_t start = MonotonicNs();
        const ssize_t n = copy_file_range(src_.Get(), nullptr, dst, nullptr, static_cast<size_t>(want), 0);
        if (n >= 0) {
            copied = static_cast<uint64_t>(n);
            done_ += copied;
            // Quick calls ask for more next time, slow ones for less: few calls, Esc still seen in time.
            const int64_t took = MonotonicNs() - start;
            if (copied == want && took < kDosCopyStepNs / 2 && rangeStep_ < kMaxRangeStep) rangeStep_ *= 2;
            else if (took > kDosCopyStepNs * 2 && rangeStep_ > kDosCopyStep) rangeStep_ /= 2;
            return kDosOk;
        }
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) {
            useRange_ = false;  // nothing was copied: the plain loop takes over from here
            if (errno == EXDEV && dstDevice_ != 0) noKernelCopy = {srcDevice_, dstDevice_};
            break;
        }
        return DosCodeFromErrno(errno);
    }
    std::vector<char> buf(static_cast<size_t>(std::min<uint64_t>(kBufferSize, std::max<uint64_t>(size_, 4096))));
    while (copied < kDosCopyStep) {
        ssize_t r;
        do r = read(src_.Get(), buf.data(), buf.size());
        while (r < 0 && errno == EINTR);
        if (r < 0) return DosCodeFromErrno(errno);
        if (r == 0) break;
        if (const int err = WriteAll(dst, buf.data(), static_cast<size_t>(r)); err != 0)
            return DosCodeFromErrno(err);
        copied += static_cast<uint64_t>(r);
        // Every byte the file had at the open is there: no read only to hear "no more".
        if (size_ > 0 && done_ + copied >= size_) break;
    }
    done_ += copied;
    return kDosOk;
}

DosCode DosFileCopy::Finish(bool durable) {
    if (!src_.Valid() || !content_.IsOpen()) return kDosInvalidHandle;
    timeKept_ = true;
    // After the last byte: a source written, cut short or grown meanwhile gave a
    // copy that is neither its old nor its new content.
    if (CheckOpenSourceUnchanged(src_.Get(), opened_) != kDosOk) {
        Abandon();
        return kDosSourceChanged;
    }
    // Fewer bytes than the file still shows: a network file system whose server
    // went away ends the reads as if the file ended there (and may not answer
    // what it is). Only a pseudo file of the kernel shows more than it holds.
    const auto pseudo = [this] {
        struct statfs fs {};
        return fstatfs(src_.Get(), &fs) == 0 && (static_cast<unsigned long>(fs.f_type) == PROC_SUPER_MAGIC ||
                                                 static_cast<unsigned long>(fs.f_type) == SYSFS_MAGIC);
    };
    if (done_ < size_ && !pseudo()) {
        Abandon();
        return DosCodeFromErrno(EIO);
    }
    ContentReplacement::Finishing how;
    how.newMode = mode_;
    how.exactMode = asMove_;
    how.durable = durable;
    const bool replaces = content_.Replaces();
    how.touch = [this, replaces](int fd) -> DosCode {
        if (const int e = dos_.Faults().Hit(DosCall::SetAttr)) return DosCodeFromErrno(e);
        const bool xattr = dos_.UsesExtendedAttributes();
        if (asMove_) {
            // As mv: the owner and group where the user may give them (else the
            // group alone, else neither, and then no set-id bit either), the
            // extended attributes, then the exact bits, which a change of owner clears.
            mode_t mode = mode_;
            if (fchown(fd, srcUid_, srcGid_) != 0 && fchown(fd, static_cast<uid_t>(-1), srcGid_) != 0)
                mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
            const std::string_view ours[] = {kDosTempMarkXattr};
            CopyExtendedAttributesFromFd(src_.Get(), fd, ours);
            if (fchmod(fd, mode) != 0) return DosCodeFromErrno(errno);
        }
        if (replaces) {
            // The old file's attributes stay, as its permission bits do; its new content is due for backup.
            struct stat st {};
            if (fstat(fd, &st) != 0) return DosCodeFromErrno(errno);
            const uint8_t attr = ReadDosAttrFd(fd, hostName_, st, xattr);
            if (!(attr & kAttrArchive))
                IgnoreError(WriteDosAttrFd(fd, hostName_, static_cast<uint8_t>(attr | kAttrArchive), xattr));  // one bit
        } else if (attrToWrite_) {
            // Bits the target's file system cannot hold are dropped, as cp drops them;
            // read-only is a permission bit and always holds.
            if (const DosCode rc = WriteDosAttrFd(fd, hostName_, attr_, xattr); rc != kDosOk && rc != kDosAccessDenied)
                return rc;
        }
        const struct timespec times[2] = {atime_, mtime_};
        int err = dos_.Faults().Hit(DosCall::SetStamp);
        if (err == 0 && futimens(fd, times) != 0) err = errno;
        // Only a file's owner may set its times: another user's file written in
        // place has its new content all the same, and the copy is done without them.
        if (err == EPERM || err == EACCES) {
            timeKept_ = false;
            return kDosOk;
        }
        return err != 0 ? DosCodeFromErrno(err) : kDosOk;
    };
    const DosCode rc = content_.Commit(how);
    src_.Reset();
    return rc;
}

DosCode CopyDosSymlink(const Dos& dos, const DosCopySource& src, const DosCopyTarget& target) {
    const std::string* srcHost = &src.hostPath;
    if (target.exists && target.directory) return kDosAccessDenied;
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t n = readlinkat(DirFd(src.dir), AtName(src.dir, *srcHost).c_str(), text.data(), text.size() - 1);
    if (n < 0) return DosCodeFromErrno(errno);
    text[static_cast<size_t>(n)] = 0;
    if (const int e = dos.Faults().Hit(DosCall::Open)) return DosCodeFromErrno(e);
    const int toFd = DirFd(target.dir);
    const std::string to = AtName(target.dir, target.hostPath);
    DirChange change(dos, target.hostPath, target.dir);
    if (!target.exists) {
        if (symlinkat(text.data(), toFd, to.c_str()) != 0) return DosCodeFromErrno(errno);
        change.Note({}, HostBaseName(target.hostPath));
        return kDosOk;
    }
    // Made beside the old entry under a fresh name, then put over it in one step.
    const std::string dir = HostParent(target.hostPath);
    std::string temp, name;
    const DosCode made = MakeDosTempName(DosTempKind::Link, [&](const std::string& tryName) -> DosCode {
        temp = AtName(target.dir, JoinHostPath(dir, tryName));
        if (symlinkat(text.data(), toFd, temp.c_str()) == 0) return kDosOk;
        return errno == EEXIST ? kDosFileExists : DosCodeFromErrno(errno);
    }, name);
    if (made != kDosOk) return made;
    const int e = dos.Faults().Hit(DosCall::Rename);
    if (e != 0 || renameat(toFd, temp.c_str(), toFd, to.c_str()) != 0) {
        const int err = e != 0 ? e : errno;
        unlinkat(toFd, temp.c_str(), 0);
        change.Note({}, {});  // the names are as they were
        return DosCodeFromErrno(err);
    }
    change.Note({}, {});  // the link took the old entry's place under its name
    return kDosOk;
}

namespace {

DosCode RenameOver(const DosCopySource& src, const DosCopyTarget& target) {
    const int fromFd = DirFd(src.dir), toFd = DirFd(target.dir);
    const std::string from = AtName(src.dir, src.hostPath), to = AtName(target.dir, target.hostPath);
    // A listed entry moves only while its name still holds it.
    if (src.dir && src.inode != 0) {
        struct stat st {};
        if (fstatat(fromFd, from.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DosCodeFromErrno(errno);
        if (st.st_dev != src.device || st.st_ino != src.inode || S_ISLNK(st.st_mode) != src.symlink)
            return kDosEntryReplaced;
    }
    if (target.exists) {
        if (target.directory) return kDosAccessDenied;
        if (renameat(fromFd, from.c_str(), toFd, to.c_str()) != 0) return DosCodeFromErrno(errno);
        return kDosOk;
    }
    if (renameat2(fromFd, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) return kDosOk;
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        struct stat st {};
        if (fstatat(toFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return kDosAccessDenied;
        if (renameat(fromFd, from.c_str(), toFd, to.c_str()) == 0) return kDosOk;
        err = errno;
    }
    return err == EEXIST ? kDosAccessDenied : DosCodeFromErrno(err);
}

}  // namespace

DosCode RenameOverDosTarget(const Dos& dos, const DosCopySource& src, const DosCopyTarget& target) {
    if (const int e = dos.Faults().Hit(DosCall::Rename)) return DosCodeFromErrno(e);
    const std::string from = HostParent(src.hostPath), to = HostParent(target.hostPath);
    DirChange fromChange(dos, src.hostPath, src.dir);
    std::optional<DirChange> toChange;
    if (to != from) toChange.emplace(dos, target.hostPath, target.dir);
    const DosCode rc = RenameOver(src, target);
    if (rc != kDosOk) return rc;
    if (!toChange) {
        fromChange.Note(HostBaseName(src.hostPath), HostBaseName(target.hostPath));
    } else {
        fromChange.Note(HostBaseName(src.hostPath), {});
        toChange->Note({}, HostBaseName(target.hostPath));
    }
    return kDosOk;
}

}  // namespace wyn
