// Open DOS files and the whole-file services (create, delete, rename, attributes, stamps).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/dos/dos_replace_content.h"
#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/dos_names.h"
#include "platform/fd_io.h"

namespace wyn {
namespace {

// Only whole seconds are carried; tv_nsec stays zero.
struct timespec TimespecOf(const DosStamp& s) {
    struct timespec t {};
    t.tv_sec = static_cast<time_t>(UnixFromDosStamp(s));
    return t;
}

// Values above INT64_MAX are clamped there instead of turning negative when cast. An offset of
// UINT64_MAX becomes INT64_MAX.
off_t ClampOff(uint64_t v) { return v > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<off_t>(v); }

// Opens only regular files: FIFOs are opened without blocking and devices never at all,
// and the type is checked again on the descriptor.
DosCode OpenRegular(const std::string& host, int accessFlags, int extraFlags, int& fd, mode_t mode = 0666) {
    // fd is set to -1 first, so every failure return leaves the caller with -1.
    fd = -1;
    struct stat st {};
    // A name that does not exist yet (a create) skips these checks and leaves it to open. stat
    // follows links, so a link to a regular file passes.
    if (stat(host.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
        // Read-only is DOS's rule, kept even where the host would allow the write (root).
        if ((accessFlags & O_ACCMODE) != O_RDONLY && !(st.st_mode & S_IWUSR)) return kDosAccessDenied;
    }
    // O_NONBLOCK keeps a FIFO that slipped in between the check and the open from hanging the open
    // while it waits for a writer. EINTR retries.
    do {
        fd = open(host.c_str(), accessFlags | extraFlags | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        // EEXIST can only come from an O_EXCL create, and it is reported in DOS terms.
        return err == EEXIST ? kDosFileExists : DosCodeFromErrno(err);
    }
    // The name may have changed since stat, so the type is checked again on what was actually
    // opened.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fd = -1;
        return kDosAccessDenied;
    }
    const int fl = fcntl(fd, F_GETFL);
    // Blocking mode is restored for ordinary reads and writes. If F_GETFL fails, the flags are
    // left as they are.
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return kDosOk;
}

// Renames without ever replacing an existing target.
DosCode RenameIfFree(const std::string& from, const std::string& to) {
    // With RENAME_NOREPLACE an existing target makes this fail with EEXIST, which the last check
    // turns into access denied.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return kDosOk;
    int err = errno;
    if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
        // No RENAME_NOREPLACE on this file system: a hard link cannot replace anything either.
        struct stat st {};
        // link fails if the target exists. Once it succeeds, the old name is removed, which
        // completes the move. Directories cannot be hard-linked, so they skip this.
        if (lstat(from.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return kDosOk;
        }
        // For a directory, or when the link fails, an existing target is refused before a plain
        // rename is tried.
        if (lstat(to.c_str(), &st) == 0) return kDosAccessDenied;
        if (rename(from.c_str(), to.c_str()) == 0) return kDosOk;
        err = errno;
    }
    // ENOTEMPTY comes from renaming a directory onto a directory that has entries.
    if (err == EEXIST || err == ENOTEMPTY) return kDosAccessDenied;
    return DosCodeFromErrno(err);
}

}  // namespace

DosCode Dos::Impl::RenameEntry(const std::string& fromDir, const std::string& fromName, const std::string& toDir,
                               const std::string& toName) const {
    // Both marks are taken before the host rename and handed to Changed after it. Within one
    // directory a single mark reports fromName becoming toName; across two it reports a removal
    // from one and an addition to the other.
    const DosDirMark fromMark = DosDirCache::Mark(fromDir);
    const DosDirMark toMark = toDir == fromDir ? DosDirMark{} : DosDirCache::Mark(toDir);
    const DosCode rc = RenameIfFree(JoinHostPath(fromDir, fromName), JoinHostPath(toDir, toName));
    if (rc != kDosOk) return rc;
    if (toDir == fromDir) {
        dirs.Changed(fromMark, fromName, toName);
    } else {
        dirs.Changed(fromMark, fromName, {});
        dirs.Changed(toMark, {}, toName);
    }
    return kDosOk;
}

// ---- DosFile ----

DosFile::DosFile(DosFile&& o) noexcept { *this = std::move(o); }

// The handle's own descriptor is closed first. The pending stamp moves along with the descriptor
// so it is applied at the new owner's close. The source is left at -1, so its own Close and
// destructor do nothing.
DosFile& DosFile::operator=(DosFile&& o) noexcept {
    if (this != &o) {
        IgnoreError(Close());  // whoever wanted the close result called Close first
        fd_ = o.fd_;
        writable_ = o.writable_;
        useXattr_ = o.useXattr_;
        archiveMarked_ = o.archiveMarked_;
        faults_ = o.faults_;
        pendingStamp_ = o.pendingStamp_;
        o.fd_ = -1;
        o.pendingStamp_.reset();
    }
    return *this;
}

DosFile::~DosFile() { IgnoreError(Close()); }  // writers close explicitly and check

// Loops until n bytes arrive or the end of the file is reached, so a short got means end of file.
// The fault is counted once per Read, not per host read.
DosCode DosFile::Read(void* buf, size_t n, size_t& got) {
    got = 0;
    if (fd_ < 0) return kDosInvalidHandle;
    if (const int e = Fault(DosCall::Read)) return DosCodeFromErrno(e);
    auto* p = static_cast<char*>(buf);
    while (got < n) {
        const ssize_t r = read(fd_, p + got, n - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return DosCodeFromErrno(errno);
        }
        if (r == 0) break;
        got += static_cast<size_t>(r);
    }
    return kDosOk;
}

DosCode DosFile::Write(const void* buf, size_t n) {
    if (fd_ < 0) return kDosInvalidHandle;
    if (!writable_) return kDosAccessDenied;
    if (const int e = Fault(DosCall::Write)) return DosCodeFromErrno(e);
    // A descriptor the host will not write through is reported as access denied.
    if (const int err = WriteAll(fd_, buf, n)) return err == EBADF ? kDosAccessDenied : DosCodeFromErrno(err);
    // A zero-byte write leaves the archive bit alone.
    if (n > 0) MarkArchive();
    return kDosOk;
}

void DosFile::MarkArchive() {
    // A written file is due for backup again: DOS sets its archive bit.
    if (archiveMarked_ || !useXattr_) return;
    archiveMarked_ = true;
    char buf[256];
    // An attribute longer than the buffer makes fgetxattr fail, and it is then left as it is.
    const ssize_t n = fgetxattr(fd_, "user.DOSATTRIB", buf, sizeof buf);
    if (n <= 0) return;  // none stored: archive is already implied
    const auto v = ParseDosAttrib(std::string_view(buf, static_cast<size_t>(n)));
    // A value that does not parse, or one that already has the archive bit, is not rewritten.
    if (!v || (*v & kAttrArchive)) return;
    const std::string text = FormatDosAttrib(static_cast<uint8_t>(*v | kAttrArchive));
    fsetxattr(fd_, "user.DOSATTRIB", text.data(), text.size(), 0);
}

DosCode DosFile::Seek(int64_t offset, DosSeek from, int64_t* newPos) {
    if (fd_ < 0) return kDosInvalidHandle;
    // DosSeek maps onto lseek's whence: Begin to SEEK_SET, Current to SEEK_CUR, anything else to
    // SEEK_END.
    const int whence = from == DosSeek::Begin ? SEEK_SET : from == DosSeek::Current ? SEEK_CUR : SEEK_END;
    const off_t r = lseek(fd_, static_cast<off_t>(offset), whence);
    if (r < 0) return DosCodeFromErrno(errno);
    // newPos is optional; pass null to ignore it.
    if (newPos) *newPos = r;
    return kDosOk;
}

int64_t DosFile::Position() const { return fd_ < 0 ? -1 : lseek(fd_, 0, SEEK_CUR); }

int64_t DosFile::Size() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

int64_t DosFile::LinkCount() const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_nlink);
}

DosCode DosFile::Truncate() {
    if (fd_ < 0) return kDosInvalidHandle;
    if (!writable_) return kDosAccessDenied;
    if (const int e = Fault(DosCall::Write)) return DosCodeFromErrno(e);
    // Cuts the file at the current position. At position 100 in a 300-byte file, 100 bytes remain.
    // The fault is counted as a Write.
    const off_t pos = lseek(fd_, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(fd_, pos) != 0) return DosCodeFromErrno(errno);
    MarkArchive();
    return kDosOk;
}

DosCode DosFile::GetStamp(DosStamp& out) const {
    struct stat st {};
    if (fd_ < 0) return kDosInvalidHandle;
    if (fstat(fd_, &st) != 0) return DosCodeFromErrno(errno);
    // Writes made after SetStamp move the host's mtime, so a stamp still waiting to be applied at
    // Close is what the file will end with.
    out = pendingStamp_ ? *pendingStamp_ : DosStampFromUnix(st.st_mtime);
    return kDosOk;
}

DosCode DosFile::SetStamp(const DosStamp& s) {
    if (fd_ < 0) return kDosInvalidHandle;
    if (const int e = Fault(DosCall::SetStamp)) return DosCodeFromErrno(e);
    // The access time is left untouched (UTIME_OMIT); only the modification time is set.
    const struct timespec times[2] = {{0, UTIME_OMIT}, TimespecOf(s)};
    if (futimens(fd_, times) != 0) return DosCodeFromErrno(errno);
    // Kept so that Close applies it again after any later write has moved the mtime.
    pendingStamp_ = s;
    return kDosOk;
}

DosCode DosFile::Flush() {
    if (fd_ < 0) return kDosInvalidHandle;
    if (const int e = Fault(DosCall::Flush)) return DosCodeFromErrno(e);
    // EINVAL means this descriptor cannot be synced at all; that is taken as nothing to flush
    // rather than as a failure.
    if (fdatasync(fd_) != 0 && errno != EINVAL) return DosCodeFromErrno(errno);
    return kDosOk;
}

void DosFile::StartWriteBack() {
    // Starts writing the whole file out (offset 0, length 0 means to its end) without waiting for
    // it; failures are not reported.
    if (fd_ >= 0) (void)sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

DosCode DosFile::Lock(uint64_t offset, uint64_t length) {
    if (fd_ < 0) return kDosInvalidHandle;
    // A zero length is a no-op here, because in struct flock an l_len of 0 would mean up to the
    // end of the file.
    if (length == 0) return kDosOk;
    struct flock fl {};
    // A writable handle takes a write lock and a read-only one a read lock. F_SETLK never waits,
    // so a conflicting lock comes back at once as a lock violation.
    fl.l_type = writable_ ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = ClampOff(offset);
    fl.l_len = ClampOff(length);
    if (fcntl(fd_, F_SETLK, &fl) != 0) {
        const int err = errno;
        return (err == EACCES || err == EAGAIN) ? kDosLockViolation : DosCodeFromErrno(err);
    }
    return kDosOk;
}

DosCode DosFile::Unlock(uint64_t offset, uint64_t length) {
    if (fd_ < 0) return kDosInvalidHandle;
    // Zero length does nothing, for the same reason as in Lock.
    if (length == 0) return kDosOk;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = ClampOff(offset);
    fl.l_len = ClampOff(length);
    if (fcntl(fd_, F_SETLK, &fl) != 0) return DosCodeFromErrno(errno);
    return kDosOk;
}

DosCode DosFile::Close() {
    // Closing an already closed handle succeeds, so Close followed by the destructor is fine.
    if (fd_ < 0) return kDosOk;
    DosCode code = kDosOk;
    // An injected close failure is still followed by the pending stamp and the real close, so the
    // descriptor is released all the same.
    if (const int e = Fault(DosCall::Close)) code = DosCodeFromErrno(e);
    if (pendingStamp_) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, TimespecOf(*pendingStamp_)};
        // Only the first error is kept; later ones do not overwrite it.
        if (futimens(fd_, times) != 0 && code == kDosOk) code = DosCodeFromErrno(errno);
        pendingStamp_.reset();
    }
    // Linux releases the descriptor even when close reports an error: never retry.
    if (close(fd_) != 0 && errno != EINTR && code == kDosOk) code = DosCodeFromErrno(errno);
    fd_ = -1;
    return code;
}

// ---- Dos file services ----

DosCode Dos::Open(std::string_view path, DosOpenMode mode, DosFile& out) const {
    // The root cannot be opened as a file. The fault is counted only after the path resolves, and
    // no create flags are passed, so a missing file stays missing.
    IgnoreError(out.Close());  // a handle the caller left open in out is replaced
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc;
    if (r.root) return kDosAccessDenied;
    const int access = mode == DosOpenMode::Read ? O_RDONLY : mode == DosOpenMode::Write ? O_WRONLY : O_RDWR;
    if (const int e = faults_.Hit(DosCall::Open)) return DosCodeFromErrno(e);
    int fd;
    if (DosCode rc = OpenRegular(r.host, access, 0, fd); rc != kDosOk) return rc;
    // The handle is writable for Write and ReadWrite modes.
    out = DosFile(fd, mode != DosOpenMode::Read, impl_->useXattr, &faults_);
    return kDosOk;
}

DosCode Dos::Create(std::string_view path, uint8_t attr, DosFile& out) const {
    return CreateImpl(path, attr, false, out);
}

DosCode Dos::CreateNew(std::string_view path, uint8_t attr, DosFile& out) const {
    return CreateImpl(path, attr, true, out);
}

// Always exclusive, with no DOS attributes and owner-only permissions 0600 before the umask.
DosCode Dos::CreatePrivate(std::string_view path, DosFile& out) const {
    return CreateImpl(path, 0, true, out, 0600);
}

DosCode Dos::CreateImpl(std::string_view path, uint8_t attr, bool exclusive, DosFile& out, unsigned mode) const {
    const Impl& impl = *impl_;
    IgnoreError(out.Close());  // a handle the caller left open in out is replaced
    // A file cannot be created carrying a volume or directory attribute.
    if (attr & (kAttrVolume | kAttrDirectory)) return kDosAccessDenied;
    Impl::Resolved r;
    // A not-found while resolving a name to create is reported as path-not-found.
    if (DosCode rc = impl.Resolve(path, true, r); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    if (r.root) return kDosAccessDenied;
    // The O_EXCL flag at open still catches a file that appears after this check.
    if (r.exists && exclusive) return kDosFileExists;
    if (const int e = faults_.Hit(DosCall::Open)) return DosCodeFromErrno(e);
    int fd;
    const DosDirMark mark = DosDirCache::Mark(r.parentHost);
    // Truncation waits until the type and the attributes are settled, so a refused create
    // leaves an existing file as it was.
    if (DosCode rc = OpenRegular(r.host, O_RDWR, O_CREAT | (exclusive ? O_EXCL : 0), fd, static_cast<mode_t>(mode));
        rc != kDosOk)
        return rc;
    // The cache is told about a new name only when the file did not exist before.
    if (!r.exists) impl.dirs.Changed(mark, {}, r.hostName);
    // The archive bit is always added to the requested attributes, so Create with read-only writes
    // read-only plus archive.
    if (DosCode rc = WriteDosAttrFd(fd, r.hostName, static_cast<uint8_t>(attr | kAttrArchive), impl.useXattr);
        rc != kDosOk) {
        close(fd);
        // Only a file this call created is removed again. An existing file has not been truncated
        // yet and stays as it was.
        if (!r.exists) {
            const DosDirMark made = DosDirCache::Mark(r.parentHost);
            if (unlink(r.host.c_str()) == 0) impl.dirs.Changed(made, r.hostName, {});
        }
        return rc;
    }
    // A failure here closes the descriptor but leaves the file, newly created or not, in place.
    if (ftruncate(fd, 0) != 0) {
        const int err = errno;
        close(fd);
        return DosCodeFromErrno(err);
    }
    out = DosFile(fd, true, impl.useXattr, &faults_);
    return kDosOk;
}

// lstat, so a link is deleted itself and never its target. A link's mode bits are not taken as
// read-only.
DosCode Dos::Delete(std::string_view path) const {
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc;
    if (r.root) return kDosAccessDenied;
    struct stat st {};
    if (lstat(r.host.c_str(), &st) != 0) return DosCodeFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return kDosAccessDenied;  // read-only
    if (const int e = faults_.Hit(DosCall::Delete)) return DosCodeFromErrno(e);
    const DosDirMark mark = DosDirCache::Mark(r.parentHost);
    if (unlink(r.host.c_str()) != 0) return DosCodeFromErrno(errno);
    impl_->dirs.Changed(mark, r.hostName, {});
    return kDosOk;
}

DosCode Dos::DeleteFound(std::string_view dosDir, std::string_view hostName) const {
    // Dot entries, empty names and names with '/' are refused, so the name can only mean an entry
    // directly inside dosDir.
    if (hostName.empty() || hostName == "." || hostName == ".." || hostName.find('/') != std::string_view::npos)
        return kDosFileNotFound;
    Impl::Resolved d;
    if (DosCode rc = impl_->Resolve(dosDir, false, d); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    return DeleteInHostDir(d.host, hostName);
}

// Applies the same rules as Delete: directories cannot be deleted, and a non-link without the
// owner write bit counts as read-only.
DosCode ErasableMode(mode_t mode) {
    if (S_ISDIR(mode)) return kDosAccessDenied;
    if (!S_ISLNK(mode) && !(mode & S_IWUSR)) return kDosAccessDenied;  // read-only
    return kDosOk;
}

DosCode Dos::DeleteInHostDir(const std::string& dirHost, std::string_view hostName, int dirFd) const {
    const std::string name(hostName);
    struct stat st {};
    // With a directory descriptor the name is looked up relative to it, never following a link.
    // Otherwise the joined path is checked with lstat.
    if ((dirFd >= 0 ? fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW)
                    : lstat(JoinHostPath(dirHost, hostName).c_str(), &st)) != 0)
        return DosCodeFromErrno(errno);
    if (const DosCode rc = ErasableMode(st.st_mode); rc != kDosOk) return rc;
    return UnlinkChecked(dirHost, name, dirFd);
}

DosCode Dos::UnlinkChecked(const std::string& dirHost, const std::string& hostName, int dirFd) const {
    if (const int e = faults_.Hit(DosCall::Delete)) return DosCodeFromErrno(e);
    const DosDirMark mark = impl_->dirs.MarkIfKept(dirHost, dirFd);
    if ((dirFd >= 0 ? unlinkat(dirFd, hostName.c_str(), 0) : unlink(JoinHostPath(dirHost, hostName).c_str())) != 0)
        return DosCodeFromErrno(errno);
    impl_->dirs.Changed(mark, hostName, {});
    return kDosOk;
}

DosCode Dos::Rename(std::string_view from, std::string_view to) const {
    Impl::Resolved a, b;
    if (DosCode rc = impl_->Resolve(from, false, a); rc != kDosOk) return rc;
    if (DosCode rc = impl_->Resolve(to, true, b); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    if (a.root || b.root) return kDosAccessDenied;
    if (const int e = faults_.Hit(DosCall::Rename)) return DosCodeFromErrno(e);
    // An existing target is never overwritten. The only case allowed is the same host entry under
    // another spelling.
    std::string target = b.host;
    if (b.exists) {
        if (b.host != a.host) return kDosAccessDenied;
        // The same entry under another spelling: only a change of case, kept as typed.
        const DosPathParts tp = SplitDosPath(impl_->Expand(to));
        const auto typed = tp.components.empty() ? std::nullopt : impl_->NameToCreate(tp.components.back());
        if (!typed) return kDosAccessDenied;
        target = JoinHostPath(b.parentHost, HostTextFromCp437(*typed));
        // The same name spelled the same way needs no rename.
        if (target == a.host) return kDosOk;
    }
    // With a.host "/d/A", the target "/d/A/B" is refused; "/d/AB" passes because the next
    // character is not '/'.
    if (target.size() > a.host.size() && target.compare(0, a.host.size(), a.host) == 0 && target[a.host.size()] == '/')
        return kDosAccessDenied;  // a directory into itself
    const std::string targetName = target.substr(target.find_last_of('/') + 1);
    const DosCode rc = impl_->RenameEntry(a.parentHost, a.hostName, b.parentHost, targetName);
    // Cached knowledge under the old host path is dropped once the entry has moved.
    if (rc == kDosOk) impl_->dirs.ForgetTree(a.host);
    return rc;
}

DosCode Dos::RenameToHostName(std::string_view from, std::string_view dosDir, std::string_view hostName) const {
    // hostName is a raw host name placed directly into dosDir, so it gets the same
    // single-component check as DeleteFound.
    if (hostName.empty() || hostName == "." || hostName == ".." || hostName.find('/') != std::string_view::npos)
        return kDosPathNotFound;
    Impl::Resolved a, d;
    if (DosCode rc = impl_->Resolve(from, false, a); rc != kDosOk) return rc;
    if (DosCode rc = impl_->Resolve(dosDir, false, d); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    if (a.root) return kDosAccessDenied;
    struct stat st {};
    // The destination must be a directory; stat follows a link to one.
    if (stat(d.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
    if (const int e = faults_.Hit(DosCall::Rename)) return DosCodeFromErrno(e);
    const DosCode rc = impl_->RenameEntry(a.parentHost, a.hostName, d.host, std::string(hostName));
    if (rc == kDosOk) impl_->dirs.ForgetTree(a.host);
    return rc;
}

DosCode Dos::GetAttr(std::string_view path, uint8_t& attr) const {
    DosDirEntry e;
    if (DosCode rc = GetEntry(path, e); rc != kDosOk) return rc;
    attr = e.attr;
    return kDosOk;
}

DosCode Dos::SetAttr(std::string_view path, uint8_t attr) const {
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc;
    if (r.root) return kDosAccessDenied;
    if (const int e = faults_.Hit(DosCall::SetAttr)) return DosCodeFromErrno(e);
    return WriteDosAttr(r.host, r.hostName, attr, impl_->useXattr);
}

DosCode Dos::TakePermissions(std::string_view path, std::string_view from, bool ownerWrite) const {
    Impl::Resolved target, source;
    if (DosCode rc = impl_->Resolve(path, false, target); rc != kDosOk) return rc;
    if (DosCode rc = impl_->Resolve(from, false, source); rc != kDosOk) return rc;
    if (target.root || source.root) return kDosAccessDenied;
    if (const int e = faults_.Hit(DosCall::SetAttr)) return DosCodeFromErrno(e);
    struct stat st {};
    // stat follows links, so the permissions come from whatever the source name leads to.
    if (stat(source.host.c_str(), &st) != 0) return DosCodeFromErrno(errno);
    // The plain permission bits only: set-id bits of a file someone else may own
    // must not pass to a file we own.
    mode_t mode = st.st_mode & 0777;
    // With ownerWrite a read-only source of 0444 gives the copy 0644.
    if (ownerWrite) mode |= S_IWUSR;
    // Through a descriptor, so a link put in the copy's place is never followed.
    const UniqueFd fd(open(target.host.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) return DosCodeFromErrno(errno);
    // The file stays its owner's: a copy made by root for someone else's file is
    // given back to them. Where we may not (an ordinary user's copy of a file
    // another owns), the copy stays ours, as a copy the user makes by hand would.
    struct stat mine {};
    if (fstat(fd.Get(), &mine) != 0) return DosCodeFromErrno(errno);
    // Ownership is changed only when it differs. If changing the user is refused, the group alone
    // is tried, with uid -1 meaning unchanged.
    if ((mine.st_uid != st.st_uid || mine.st_gid != st.st_gid) && fchown(fd.Get(), st.st_uid, st.st_gid) != 0)
        IgnoreError(fchown(fd.Get(), static_cast<uid_t>(-1), st.st_gid));  // the group alone, if it is one of ours
    // Access lists and the user's own marks go along; the DOS attributes are set by
    // the caller, and a set-aside mark belongs to the original alone.
    static constexpr std::string_view kNotCarried[] = {"user.DOSATTRIB", "user.WynFM.aside"};
    CopyExtendedAttributes(source.host, fd.Get(), kNotCarried);
    // Only the fchmod result decides the answer; a refused chown does not fail the call.
    return fchmod(fd.Get(), mode) == 0 ? kDosOk : DosCodeFromErrno(errno);
}

DosCode Dos::GetStamp(std::string_view path, DosStamp& out) const {
    DosDirEntry e;
    if (DosCode rc = GetEntry(path, e); rc != kDosOk) return rc;
    out = e.stamp;
    return kDosOk;
}

DosCode Dos::SetStamp(std::string_view path, const DosStamp& s) const {
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc;
    if (const int e = faults_.Hit(DosCall::SetStamp)) return DosCodeFromErrno(e);
    const struct timespec times[2] = {{0, UTIME_OMIT}, TimespecOf(s)};
    // A flags value of 0 makes utimensat follow a link to its target. Only the modification time
    // changes, in whole seconds.
    if (utimensat(AT_FDCWD, r.host.c_str(), times, 0) != 0) return DosCodeFromErrno(errno);
    return kDosOk;
}

DosCode Dos::FileState(std::string_view path, DosFileState& out) const {
    out = DosFileState{};
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc;
    struct stat st {};
    if (stat(r.host.c_str(), &st) != 0) return DosCodeFromErrno(errno);
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.size = static_cast<uint64_t>(st.st_size);
    // Whole seconds and nanoseconds are folded into one count: 2 s and 5 ns give 2'000'000'005.
    out.mtimeNs = int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    out.ctimeNs = int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
    return kDosOk;
}

DosCode Dos::FileSize(std::string_view path, uint64_t& size) const {
    DosDirEntry e;
    if (DosCode rc = GetEntry(path, e); rc != kDosOk) return rc;
    size = e.size;
    return kDosOk;
}

}  // namespace wyn
