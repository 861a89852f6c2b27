#include "platform/dos/dos_replace_content.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/dos_rewrite_keep.h"
#include "platform/dos/dos_temp_names.h"
#include "platform/dos/drive_map.h"

namespace wyn {

namespace {

// One change to a directory's entries, put into the DOS layer's name table in
// place (marked before, noted after it happened), so a large directory is not
// listed again for every file written into it.
void NoteChange(const Dos& dos, const DosDirMark& mark, std::string_view removed, std::string_view added) {
    dos.NameCache().Changed(mark, removed, added);
}

mode_t ProcessUmask() {
    static const mode_t mask = [] {
        // Read, not set and reset: another thread may be creating a file meanwhile.
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        return static_cast<mode_t>(022);
    }();
    return mask;
}

// The bits a new file gets: its own exactly, or as a new file is given them (less the umask).
mode_t ResolvedNewMode(mode_t newMode, bool exactMode) {
    return exactMode ? newMode & 07777 : newMode & 0777 & ~ProcessUmask();
}

// Whether a file may be written under these bits before it is complete: only
// its owner may write it (nobody can slip bytes into it on the way) and no
// special bit is set before the content is whole.
bool WritableOnlyByOwner(mode_t mode) { return (mode & 07022) == 0 && (mode & 0600) == 0600; }

// The file systems (devices) that refused to rename only onto a free name, and
// to make a hard link (sshfs refuses both): asked once, not again for every file.
enum : unsigned { kNoRenameNoReplace = 1, kNoHardLink = 2 };
thread_local std::vector<std::pair<dev_t, unsigned>> refusedCalls;

unsigned RefusedOn(dev_t device) {
    for (const auto& [dev, calls] : refusedCalls)
        if (dev == device) return calls;
    return 0;
}

void NoteRefused(dev_t device, unsigned call) {
    if (device == 0) return;
    for (auto& [dev, calls] : refusedCalls)
        if (dev == device) {
            calls |= call;
            return;
        }
    refusedCalls.emplace_back(device, call);
}

// Where a descriptor can be linked from: an unnamed file gets its name through it.
std::string FdLinkPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool CanLinkUnnamed() {
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

// New content that has no name until it is complete, in dir (open as dirFd,
// or AT_FDCWD): a kill leaves nothing behind. -1 where the file system or the
// host cannot make one.
int CreateUnnamed(const std::string& dir, int dirFd, mode_t mode) {
    if (!CanLinkUnnamed()) return -1;
    const int fd = openat(dirFd, dirFd == AT_FDCWD ? dir.c_str() : ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd >= 0) HoldDosTempFile(fd);
    return fd;
}

// Gives the unnamed file fd a fresh private name in dir, claimed as ours.
DosResult NameUnnamed(const Dos& dos, const std::string& dir, int dirFd, int fd, std::string& name) {
    ClaimDosTempFile(fd);  // without a mark a leftover is named to the user, not swept
    return MakeDosTempName(DosTempKind::Content, [&](const std::string& n) -> DosCode {
        const std::string at = dirFd == AT_FDCWD ? JoinHostPath(dir, n) : n;
        const DosDirMark mark = dos.NameCache().MarkIfKept(dir, dirFd == AT_FDCWD ? -1 : dirFd);
        if (linkat(AT_FDCWD, FdLinkPath(fd).c_str(), dirFd, at.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return errno == EEXIST ? DosResult(kDosFileExists) : DosResult::FromErrno(errno);
        NoteChange(dos, mark, {}, n);
        return kDosOk;
    }, name);
}

// A fresh temporary name in dir (open as dirFd, or AT_FDCWD), created
// exclusively, with mode (0600, or bits only its owner may write), claimed as
// ours and locked for as long as the descriptor is open: a sweep never takes a
// file being written. `name` receives its name in dir.
int CreateTemporary(const Dos& dos, const std::string& dir, int dirFd, mode_t mode, std::string& name) {
    int fd = -1;
    const DosResult rc = MakeDosTempName(DosTempKind::Content, [&](const std::string& n) -> DosCode {
        const std::string at = dirFd == AT_FDCWD ? JoinHostPath(dir, n) : n;
        const DosDirMark mark = dos.NameCache().MarkIfKept(dir, dirFd == AT_FDCWD ? -1 : dirFd);
        fd = openat(dirFd, at.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0) return errno == EEXIST ? DosResult(kDosFileExists) : DosResult::FromErrno(errno);
        NoteChange(dos, mark, {}, n);
        return kDosOk;
    }, name);
    if (rc != kDosOk) {
        if (rc == kDosFileExists) errno = EEXIST;
        return -1;
    }
    ClaimDosTempFile(fd);  // without a mark a leftover is named to the user, not swept
    return fd;
}

// Content that waits unseen for an in-place write: an unnamed file in dir
// (gone by itself if we are killed), else a named one unlinked at once.
int CreateScratch(const std::string& dir, int dirFd = AT_FDCWD) {
    int fd = openat(dirFd, dirFd == AT_FDCWD ? dir.c_str() : ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kDosTempMode);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string tmpl = JoinHostPath(dir, "wynXXXXXX");
    fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd >= 0) unlink(tmpl.c_str());
    return fd;
}

// Gives `to` the name `from` has (both in the directory dirFd, on device),
// never over something: kDosFileExists when the name was taken meanwhile.
// Where the file system cannot say "only if free", a hard link does; where it
// has no links, a look just before. What a file system refused once is not
// asked of it again (device 0: not known, always asked).
DosResult RenameNoReplace(int dirFd, const std::string& from, const std::string& to, dev_t device) {
    const unsigned refused = RefusedOn(device);
    if (!(refused & kNoRenameNoReplace)) {
        if (renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return kDosOk;
        if (errno == EEXIST) return kDosFileExists;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return DosResult::FromErrno(errno);
        NoteRefused(device, kNoRenameNoReplace);
    }
    if (!(refused & kNoHardLink)) {
        if (linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0) == 0) {
            (void)unlinkat(dirFd, from.c_str(), 0);  // the content already has its name; a leftover is ours and swept
            return kDosOk;
        }
        if (errno == EEXIST) return kDosFileExists;
        // Refused by the file system itself (not for want of a right to the name).
        if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) NoteRefused(device, kNoHardLink);
    }
    struct stat st {};
    if (fstatat(dirFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return kDosFileExists;
    if (renameat(dirFd, from.c_str(), dirFd, to.c_str()) != 0) return DosResult::FromErrno(errno);
    return kDosOk;
}

// Whether new content may go through the symbolic link `link` in dir: only a
// link of the user's own, in a directory of the user's own that is not sticky.
// Any other may lead to a file someone else chose for the user to overwrite.
bool MayWriteThroughLink(const struct stat& link, const std::string& dir, int dirFd) {
    struct stat d {};
    if ((dirFd == AT_FDCWD ? stat(dir.c_str(), &d) : fstat(dirFd, &d)) != 0) return false;
    const uid_t me = geteuid();
    return link.st_uid == me && d.st_uid == me && !(d.st_mode & S_ISVTX);
}

}  // namespace

std::string ContentReplacement::At(const std::string& name) const {
    return dirFd_ == AT_FDCWD ? JoinHostPath(dir_, name) : name;
}

void ContentReplacement::PlanNewMode(mode_t newMode, bool exactMode) {
    plannedMode_ = ResolvedNewMode(newMode, exactMode);
}

DosResult ContentReplacement::Open(const std::string& hostPath, const std::string& spoolDir, IfTaken ifTaken, int dirFd,
                                 bool nameOnly) {
    // Kept across the Discard that starts every Open.
    const std::optional<mode_t> planned = plannedMode_;
    Discard();
    host_ = hostPath;
    dir_ = HostParent(hostPath);
    name_ = HostBaseName(hostPath);
    dirFd_ = dirFd >= 0 ? dirFd : AT_FDCWD;
    inPlace_ = false;
    const std::string& dir = dir_;
    const std::string at = At(name_);
    struct stat link {};
    if (ifTaken == IfTaken::RefuseAtCommit) {
        // Not looked at: the name is taken only if still free (see CommitBeside).
    } else if (fstatat(dirFd_, at.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0) {
        if (ifTaken == IfTaken::Refuse) return kDosFileExists;
        if (S_ISLNK(link.st_mode) && !MayWriteThroughLink(link, dir, dirFd_)) nameOnly = true;
        if (nameOnly) {
            if (S_ISDIR(link.st_mode)) return kDosAccessDenied;
            old_ = link;
            nameOnly_ = true;
        } else {
            struct stat st {};
            if (fstatat(dirFd_, at.c_str(), &st, 0) != 0) return DosResult::FromErrno(errno);  // a dangling link is not written through
            if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
            old_ = st;
            inPlace_ = S_ISLNK(link.st_mode) || st.st_nlink > 1;
        }
    } else if (errno != ENOENT) {
        return DosResult::FromErrno(errno);
    }
    if (const int e = dos_.Faults().Hit(DosCall::Open)) return DosResult::FromErrno(e);
    if (!inPlace_) {
        // A new file may be made with its final bits; one replacing another keeps the old one's.
        const mode_t mode = !old_ && planned && WritableOnlyByOwner(*planned) ? *planned : kDosTempMode;
        fd_ = UniqueFd(CreateUnnamed(dir, dirFd_, mode));
        unnamed_ = fd_.Valid();
        if (!unnamed_) fd_ = UniqueFd(CreateTemporary(dos_, dir, dirFd_, mode, temp_));
        if (!fd_.Valid()) {
            const int err = errno;
            temp_.clear();
            // A directory that takes no new files can still have its file rewritten.
            if (!old_ || nameOnly_ || (err != EACCES && err != EPERM && err != EROFS)) return DosResult::FromErrno(err);
            inPlace_ = true;
        } else if (struct stat made {}; fstat(fd_.Get(), &made) == 0) {
            // What it was made with (the umask and a server may take bits off):
            // read now, while a network file system still holds its create's answer.
            madeMode_ = static_cast<mode_t>(made.st_mode & 07777);
            device_ = made.st_dev;
        }
        if (fd_.Valid() && old_ && !nameOnly_) {
            // Replacing the file must not hand it to another owner or group.
            struct stat now {};
            if ((fchown(fd_.Get(), old_->st_uid, old_->st_gid) != 0 &&
                 (fstat(fd_.Get(), &now) != 0 || now.st_uid != old_->st_uid || now.st_gid != old_->st_gid))) {
                RemoveTemporary();
                inPlace_ = true;
            } else {
                const std::string_view ours[] = {kDosTempMarkXattr};
                CopyExtendedAttributes(hostPath, fd_.Get(), ours);
            }
        }
    }
    if (inPlace_) {
        // Only the writer may open the file for writing: a read-only one is refused before anything.
        if (faccessat(dirFd_, at.c_str(), W_OK, AT_EACCESS) != 0) return DosResult::FromErrno(errno);
        fd_ = UniqueFd(CreateScratch(dir, dirFd_));
        if (!fd_.Valid()) fd_ = UniqueFd(CreateScratch(spoolDir.empty() ? "/tmp" : spoolDir));
        if (!fd_.Valid()) return DosResult::FromErrno(errno);
    }
    return kDosOk;
}

DosResult ContentReplacement::Write(const void* data, size_t n) {
    if (!fd_.Valid()) return kDosInvalidHandle;
    if (const int e = dos_.Faults().Hit(DosCall::Write)) return DosResult::FromErrno(e);
    if (const int err = WriteAll(fd_.Get(), data, n); err != 0) return DosResult::FromErrno(err);
    return kDosOk;
}

DosResult ContentReplacement::Commit(const Finishing& how) {
    if (!fd_.Valid()) return kDosInvalidHandle;
    const DosResult rc = inPlace_ ? CommitInPlace(how) : CommitBeside(how);
    Discard();  // whatever is left of ours
    return rc;
}

DosResult ContentReplacement::CommitBeside(const Finishing& how) {
    if (const int e = dos_.Faults().Hit(DosCall::SetAttr)) return DosResult::FromErrno(e);
    const mode_t mode = Replaces() ? old_->st_mode & 07777 : ResolvedNewMode(how.newMode, how.exactMode);
    // The mode it was made with may be the one it needs already (see PlanNewMode).
    if (mode != madeMode_ && fchmod(fd_.Get(), mode) != 0) return DosResult::FromErrno(errno);
    if (how.touch)
        if (const DosResult rc = how.touch(fd_.Get()); rc != kDosOk) return rc;
    if (how.durable) {
        if (const int e = dos_.Faults().Hit(DosCall::Flush)) return DosResult::FromErrno(e);
        if (fdatasync(fd_.Get()) != 0 && errno != EINVAL) return DosResult::FromErrno(errno);
    }
    // The file stays open, and so held, until it has its name: a sweep by
    // another run never takes it on the way.
    if (const int e = dos_.Faults().Hit(DosCall::Close)) return DosResult::FromErrno(e);
    if (const int e = dos_.Faults().Hit(DosCall::Rename)) return DosResult::FromErrno(e);
    const std::string to = At(name_);
    // Held from the look to the rename: every writer that asks for it looks
    // and renames in turn. No fault is injected in between, so a second
    // writer run from the fault seam never waits for the first.
    UniqueFd dirLock;
    if (how.ifUnchanged) {
        dirLock = UniqueFd(dirFd_ == AT_FDCWD ? open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                              : openat(dirFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dirLock.Valid()) return DosResult::FromErrno(errno);
        while (flock(dirLock.Get(), LOCK_EX) != 0)
            if (errno != EINTR) return DosResult::FromErrno(errno);
        if (!StillAsOpened()) return kDosEntryReplaced;
    }
    if (unnamed_ && !old_) {
        const DosDirMark mark = dos_.NameCache().MarkIfKept(dir_, dirFd_ == AT_FDCWD ? -1 : dirFd_);
        // A name of its own, and only if still free: the complete file appears at once.
        if (linkat(AT_FDCWD, FdLinkPath(fd_.Get()).c_str(), dirFd_, to.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return errno == EEXIST ? DosResult(kDosFileExists) : DosResult::FromErrno(errno);
        NoteChange(dos_, mark, {}, name_);
    } else {
        // Over an old file it takes a private name first, then the file's in one step.
        if (unnamed_)
            if (const DosResult rc = NameUnnamed(dos_, dir_, dirFd_, fd_.Get(), temp_); rc != kDosOk) return rc;
        const std::string from = At(temp_);
        const DosDirMark renaming = dos_.NameCache().MarkIfKept(dir_, dirFd_ == AT_FDCWD ? -1 : dirFd_);
        DosResult rc = kDosOk;
        if (old_) rc = renameat(dirFd_, from.c_str(), dirFd_, to.c_str()) == 0 ? DosResult() : DosResult::FromErrno(errno);
        else rc = RenameNoReplace(dirFd_, from, to, device_);
        if (rc != kDosOk) return rc;
        NoteChange(dos_, renaming, temp_, name_);
        temp_.clear();
        UnclaimDosTempFile(fd_.Get());
    }
    if (const int err = fd_.Reset(); err != 0) return DosResult::FromErrno(err);
    if (how.durable) SyncHostDirectory(dir_, dirFd_);
    return kDosOk;
}

bool ContentReplacement::StillAsOpened() const {
    struct stat now {};
    if (fstatat(dirFd_, At(name_).c_str(), &now, nameOnly_ ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return errno == ENOENT && !old_;
    const auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return old_ && now.st_dev == old_->st_dev && now.st_ino == old_->st_ino && now.st_size == old_->st_size &&
           same(now.st_mtim, old_->st_mtim) && same(now.st_ctim, old_->st_ctim);
}

DosResult ContentReplacement::CommitInPlace(const Finishing& how) {
    if (how.ifUnchanged && !StillAsOpened()) return kDosEntryReplaced;
    struct stat scratch {};
    if (fstat(fd_.Get(), &scratch) != 0) return DosResult::FromErrno(errno);
    const uint64_t size = static_cast<uint64_t>(scratch.st_size);
    if (const int e = dos_.Faults().Hit(DosCall::Open)) return DosResult::FromErrno(e);
    // Read as well, for the keep of its old content; a file that may only be written is written unkept.
    const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    UniqueFd f(openat(dirFd_, At(name_).c_str(), O_RDWR | flags));
    if (!f.Valid() && errno == EACCES) f = UniqueFd(openat(dirFd_, At(name_).c_str(), O_WRONLY | flags));
    if (!f.Valid()) return DosResult::FromErrno(errno);
    // Still the very file we looked at, not one put under its name meanwhile.
    struct stat now {};
    if (fstat(f.Get(), &now) != 0) return DosResult::FromErrno(errno);
    if (now.st_dev != old_->st_dev || now.st_ino != old_->st_ino || !S_ISREG(now.st_mode)) return kDosAccessDenied;
    // Every name shows what is written here as it is written: until the file
    // is whole again, its old content waits beside it for a kill to be undone.
    RewriteKeep keep(dos_);
    if ((fcntl(f.Get(), F_GETFL) & O_ACCMODE) == O_RDWR)
        if (const DosResult rc = keep.Make(dir_, dirFd_, name_, f.Get(), now, fd_.Get(), size); rc != kDosOk) return rc;
    // Claiming the room first means a full disk is found before the old content is touched.
    const off_t oldSize = now.st_size;
    if (const int e = dos_.Faults().Hit(DosCall::Write)) {
        keep.Drop();
        return DosResult::FromErrno(e);
    }
    if (static_cast<off_t>(size) > oldSize) {
        const int err = posix_fallocate(f.Get(), 0, static_cast<off_t>(size));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            // A claim that got part of the way only ever added bytes past the old end.
            if (ftruncate(f.Get(), oldSize) != 0) return kDosDiskWriteError;
            keep.Drop();
            return DosResult::FromErrno(err);
        }
    }
    DosResult rc = CopyFileRange(fd_.Get(), 0, f.Get(), 0, size);
    if (rc == kDosOk && ftruncate(f.Get(), static_cast<off_t>(size)) != 0) rc = DosResult::FromErrno(errno);
    if (rc == kDosOk && how.touch) rc = how.touch(f.Get());
    bool synced = false;
    if (rc == kDosOk) {
        if (const int e = dos_.Faults().Hit(DosCall::Flush)) rc = DosResult::FromErrno(e);
        else if (fdatasync(f.Get()) == 0) synced = true;
        else if (errno != EINVAL) rc = DosResult::FromErrno(errno);
    }
    // A rewrite that stopped part of the way is undone at once; what cannot be
    // stays kept beside the file for the next run's sweep.
    if (rc != kDosOk) IgnoreError(keep.PutBack(f.Get()));
    else keep.Drop();
    int closeErr = dos_.Faults().Hit(DosCall::Close);
    if (const int err = f.Reset(); err != 0 && closeErr == 0) closeErr = err;
    // Once the content is on the disk, a close that fails has lost nothing of it.
    if (rc == kDosOk && closeErr != 0 && !synced) rc = DosResult::FromErrno(closeErr);
    return rc;
}

void ContentReplacement::RemoveTemporary() {
    fd_.Reset();
    if (temp_.empty()) return;
    const DosDirMark mark = dos_.NameCache().MarkIfKept(dir_, dirFd_ == AT_FDCWD ? -1 : dirFd_);
    if (unlinkat(dirFd_, At(temp_).c_str(), 0) == 0) NoteChange(dos_, mark, temp_, {});
    temp_.clear();
}

void ContentReplacement::Discard() {
    RemoveTemporary();
    old_.reset();
    inPlace_ = false;
    nameOnly_ = false;
    unnamed_ = false;
    plannedMode_.reset();
    madeMode_.reset();
    device_ = 0;
}

namespace {

// Every extended attribute list() names and get() reads, given to toFd.
template <typename List, typename Get>
void CopyXattrsWith(const List& list, const Get& get, int toFd, std::span<const std::string_view> skip) {
    const ssize_t listSize = list(nullptr, 0);
    if (listSize <= 0) return;
    std::vector<char> names(static_cast<size_t>(listSize));
    const ssize_t got = list(names.data(), names.size());
    if (got <= 0) return;
    for (size_t at = 0; at < static_cast<size_t>(got);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        const ssize_t vs = get(name.c_str(), nullptr, 0);
        if (vs < 0) continue;
        std::vector<char> value(static_cast<size_t>(vs));
        const ssize_t vg = get(name.c_str(), value.data(), value.size());
        if (vg < 0) continue;
        // Security and system names may be refused; they are not ours to force.
        (void)fsetxattr(toFd, name.c_str(), value.data(), static_cast<size_t>(vg), 0);
    }
}

}  // namespace

void CopyExtendedAttributes(const std::string& fromHost, int toFd, std::span<const std::string_view> skip) {
    CopyXattrsWith([&](char* buf, size_t n) { return llistxattr(fromHost.c_str(), buf, n); },
                   [&](const char* name, void* buf, size_t n) { return lgetxattr(fromHost.c_str(), name, buf, n); },
                   toFd, skip);
}

void CopyExtendedAttributesFromFd(int fromFd, int toFd, std::span<const std::string_view> skip) {
    CopyXattrsWith([&](char* buf, size_t n) { return flistxattr(fromFd, buf, n); },
                   [&](const char* name, void* buf, size_t n) { return fgetxattr(fromFd, name, buf, n); }, toFd, skip);
}

}  // namespace wyn
