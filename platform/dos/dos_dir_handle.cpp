// Acting inside a tree through open directories rather than paths. A path
// checked and then used can lead somewhere else by the time it is used (a
// directory of the tree swapped for a link to another one); a descriptor keeps
// the directory that was checked. Every directory below the start is opened
// relative to its parent without following a link and compared by device and
// inode with the entry the listing gave; every file to be written is opened the
// same way; erases name the entry relative to the directory that holds it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/fd_io.h"

namespace wyn {
namespace {

// A name a directory can hold, never one that leads out of it.
bool IsPlainEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool SameEntry(const DosDirEntry& e, const struct stat& st) {
    if (e.inode == 0) return true;  // an entry no listing made: nothing to compare with
    return e.device == static_cast<uint64_t>(st.st_dev) && e.inode == static_cast<uint64_t>(st.st_ino);
}

// What now stands under the entry's name, without following a link: kDosOk when it
// is still the listed entry (a link where a link was listed), kDosEntryReplaced when
// something else took the name, or the host error.
DosCode StillTheEntry(int dirFd, const DosDirEntry& e, struct stat& st) {
    if (fstatat(dirFd, e.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return DosCodeFromErrno(errno);
    if (S_ISLNK(st.st_mode) != e.symlink || !SameEntry(e, st)) return kDosEntryReplaced;
    return kDosOk;
}

DosCode OpenErrorCode(int err) {
    // O_NOFOLLOW meeting a link, or O_DIRECTORY meeting a file: not the entry listed.
    if (err == ELOOP || err == ENOTDIR) return kDosEntryReplaced;
    return DosCodeFromErrno(err);
}

}  // namespace

DosDirHandle::DosDirHandle(DosDirHandle&& o) noexcept { *this = std::move(o); }

DosDirHandle& DosDirHandle::operator=(DosDirHandle&& o) noexcept {
    if (this != &o) {
        Close();
        fd_ = o.fd_;
        drive_ = o.drive_;
        dosPath_ = std::move(o.dosPath_);
        hostPath_ = std::move(o.hostPath_);
        device_ = o.device_;
        inode_ = o.inode_;
        o.fd_ = -1;
    }
    return *this;
}

DosDirHandle::~DosDirHandle() { Close(); }

void DosDirHandle::Close() {
    if (fd_ >= 0) close(fd_);  // a directory opened for reading: nothing to lose at close
    fd_ = -1;
}

std::string DosDirHandle::Child(std::string_view dosName) const {
    return DosChildPath(dosPath_, dosName);
}

DosCode Dos::OpenDirectory(std::string_view path, DosDirHandle& out) const {
    out.Close();
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    if (const int e = faults_.Hit(DosCall::OpenDir)) return DosCodeFromErrno(e);
    const int fd = open(r.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == ENOTDIR ? kDosPathNotFound : DosCodeFromErrno(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return DosCodeFromErrno(err);
    }
    out.fd_ = fd;
    out.drive_ = r.drive;
    std::string joined;
    for (const std::string& n : r.dos) {
        if (!joined.empty()) joined += '\\';
        joined += DosUpper(n);
    }
    out.dosPath_ = std::string(1, r.drive) + ":\\" + joined;
    out.hostPath_ = std::move(r.host);
    out.device_ = static_cast<uint64_t>(st.st_dev);
    out.inode_ = static_cast<uint64_t>(st.st_ino);
    return kDosOk;
}

DosCode Dos::OpenParent(std::string_view path, DosDirHandle& out, std::string& name) const {
    out.Close();
    name.clear();
    const std::string full = ExpandPath(path);
    const size_t cut = full.find_last_of('\\');
    if (cut == std::string::npos || cut + 1 == full.size()) return kDosFileNotFound;
    // "C:\NAME" lies in the root, "C:\"; deeper, the parent loses its backslash.
    if (const DosCode rc = OpenDirectory(full.substr(0, cut == 2 ? 3 : cut), out); rc != kDosOk) return rc;
    name = full.substr(cut + 1);
    return kDosOk;
}

DosCode Dos::OpenSubdirectory(const DosDirHandle& parent, const DosDirEntry& entry, DosDirHandle& out) const {
    out.Close();
    if (!parent.IsOpen()) return kDosInvalidHandle;
    if (!IsPlainEntryName(entry.hostName)) return kDosPathNotFound;
    // A link is never walked into, whatever it leads to.
    if (entry.symlink) return kDosPathNotFound;
    if (const int e = faults_.Hit(DosCall::OpenDir)) return DosCodeFromErrno(e);
    const int fd = openat(parent.fd_, entry.hostName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return OpenErrorCode(errno);
    UniqueFd owned(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0) return DosCodeFromErrno(errno);
    if (!S_ISDIR(st.st_mode) || !SameEntry(entry, st)) return kDosEntryReplaced;
    // Acting inside needs both its names (read) and its entries (search); a
    // directory without them is reported here rather than seen as empty.
    if (faccessat(fd, ".", R_OK | X_OK, AT_EACCESS) != 0 && errno == EACCES) return kDosAccessDenied;
    out.fd_ = owned.Release();
    out.drive_ = parent.drive_;
    out.dosPath_ = parent.Child(DosUpper(entry.name));
    out.hostPath_ = JoinHostPath(parent.hostPath_, entry.hostName);
    out.device_ = static_cast<uint64_t>(st.st_dev);
    out.inode_ = static_cast<uint64_t>(st.st_ino);
    return kDosOk;
}

DosCode Dos::FindFirstIn(const DosDirHandle& dir, std::string_view pattern, uint8_t attrMask, DosFindState& state,
                         DosEntryDetail detail) const {
    state = DosFindState{};
    if (!dir.IsOpen()) return kDosInvalidHandle;
    std::shared_ptr<const DosDirNames> names;
    struct stat dirSt {};
    if (DosCode rc = impl_->dirs.Get(dir.hostPath_, names, &dirSt, dir.fd_, true); rc != kDosOk) return rc;
    // A walk acts on every entry it meets: one that would miss some is not begun.
    if (names->partial) return kDosInsufficientMemory;
    // Without the hidden and system marks such entries could not be told apart.
    const uint8_t everyKind = kAttrHidden | kAttrSystem;
    if ((attrMask & everyKind) != everyKind) detail = DosEntryDetail::Full;
    // The search holds the table it reads; the cache lets go of it (keeping the
    // aliases it gave), so erasing each entry costs no look at the directory.
    if (detail == DosEntryDetail::ForErase) impl_->dirs.Forget(dir.hostPath_);
    state.detail_ = detail;
    state.names_ = std::move(names);
    state.dirHost_ = dir.hostPath_;
    state.dirFd_ = dir.fd_;
    state.pattern_ = std::string(pattern);
    state.wild_ = HasWildcards(pattern);
    state.mask_ = attrMask;
    state.dirDevice_ = static_cast<uint64_t>(dirSt.st_dev);
    DosDirEntry first;
    if (!ReadNextFound(state, first)) return kDosNoMoreFiles;
    state.ready_.push_back(std::move(first));
    return kDosOk;
}

void Dos::ResumeFindIn(const DosDirHandle& dir, DosFindState& state) const { state.dirFd_ = dir.fd_; }

DosCode Dos::GetEntryIn(const DosDirHandle& dir, std::string_view dosName, DosDirEntry& out) const {
    out = DosDirEntry{};
    if (!dir.IsOpen()) return kDosInvalidHandle;
    std::shared_ptr<const DosDirNames> names;
    if (DosCode rc = impl_->dirs.Get(dir.hostPath_, names, nullptr, dir.fd_); rc != kDosOk) return rc;
    const DosNameTable::Entry* te = names->table.Lookup(dosName);
    if (!te) return names->partial ? kDosInsufficientMemory : kDosFileNotFound;
    if (!impl_->StatEntry(JoinHostPath(dir.hostPath_, te->host), te->host, out, nullptr, dir.fd_))
        return kDosFileNotFound;
    out.name = te->dos;
    return kDosOk;
}

DosCode Dos::FindListedIn(const DosDirHandle& dir, const DosDirEntry& listed, DosDirEntry& out,
                          DosEntryDetail detail) const {
    out = DosDirEntry{};
    if (!dir.IsOpen()) return kDosInvalidHandle;
    if (!IsPlainEntryName(listed.hostName)) return kDosFileNotFound;
    struct stat st {};
    if (!impl_->StatEntry(JoinHostPath(dir.hostPath_, listed.hostName), listed.hostName, out, &st, dir.fd_, detail))
        return errno == ENOENT || errno == ENOTDIR ? kDosFileNotFound : DosCodeFromErrno(errno);
    if (out.symlink != listed.symlink ||
        (listed.inode != 0 && (out.device != listed.device || out.inode != listed.inode)))
        return kDosEntryReplaced;
    out.mountPoint = !out.symlink && S_ISDIR(st.st_mode) && out.device != dir.device_;
    out.name = listed.name;
    if (detail == DosEntryDetail::ForErase) return kDosOk;
    std::shared_ptr<const DosDirNames> names;
    if (impl_->dirs.Get(dir.hostPath_, names, nullptr, dir.fd_) == kDosOk)
        if (const DosNameTable::Entry* te = names->table.FindHost(listed.hostName)) out.name = te->dos;
    return kDosOk;
}

DosCode Dos::OpenIn(const DosDirHandle& dir, const DosDirEntry& entry, DosOpenMode mode, DosFile& out) const {
    IgnoreError(out.Close());  // a handle the caller left open in out is replaced
    if (!dir.IsOpen()) return kDosInvalidHandle;
    if (!IsPlainEntryName(entry.hostName)) return kDosFileNotFound;
    if (entry.symlink) return kDosAccessDenied;  // a link holds no data of its own
    struct stat st {};
    if (const DosCode rc = StillTheEntry(dir.fd_, entry, st); rc != kDosOk) return rc;
    // Only regular files, so no device is ever opened; read-only is DOS's rule, kept
    // even where the host would allow the write (root).
    if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
    if (mode != DosOpenMode::Read && !(st.st_mode & S_IWUSR)) return kDosAccessDenied;
    if (const int e = faults_.Hit(DosCall::Open)) return DosCodeFromErrno(e);
    const int access = mode == DosOpenMode::Read ? O_RDONLY : mode == DosOpenMode::Write ? O_WRONLY : O_RDWR;
    int fd;
    do {
        fd = openat(dir.fd_, entry.hostName.c_str(), access | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return OpenErrorCode(errno);
    UniqueFd owned(fd);
    // The one check that counts: what was opened is the file the listing showed.
    if (fstat(fd, &st) != 0) return DosCodeFromErrno(errno);
    if (!S_ISREG(st.st_mode) || !SameEntry(entry, st)) return kDosEntryReplaced;
    const int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    out = DosFile(owned.Release(), mode != DosOpenMode::Read, impl_->useXattr, &faults_);
    return kDosOk;
}

DosCode Dos::DeleteIn(const DosDirHandle& dir, const DosDirEntry& entry) const {
    if (!dir.IsOpen()) return kDosInvalidHandle;
    if (!IsPlainEntryName(entry.hostName)) return kDosFileNotFound;
    // Only the name goes, and only while it is still the entry listed: no data is touched.
    struct stat st {};
    if (const DosCode rc = StillTheEntry(dir.fd_, entry, st); rc != kDosOk) return rc;
    if (const DosCode rc = ErasableMode(st.st_mode); rc != kDosOk) return rc;
    return UnlinkChecked(dir.hostPath_, entry.hostName, dir.fd_);
}

DosCode Dos::DeleteJustFoundIn(const DosDirHandle& dir, const DosDirEntry& entry) const {
    if (!dir.IsOpen()) return kDosInvalidHandle;
    if (!IsPlainEntryName(entry.hostName)) return kDosFileNotFound;
    // The mode the look saw, as far as an erase asks about it.
    mode_t seen = S_IFREG | S_IWUSR;
    if (entry.symlink) seen = S_IFLNK;
    else if (entry.attr & kAttrDirectory) seen = S_IFDIR;
    else if (entry.attr & kAttrReadOnly) seen = S_IFREG;
    if (const DosCode rc = ErasableMode(seen); rc != kDosOk) return rc;
    return UnlinkChecked(dir.hostPath_, entry.hostName, dir.fd_);
}

DosCode Dos::RemoveDirIn(const DosDirHandle& parent, const DosDirEntry& entry) const {
    if (!parent.IsOpen()) return kDosInvalidHandle;
    if (!IsPlainEntryName(entry.hostName)) return kDosPathNotFound;
    const std::string dosPath = parent.Child(DosUpper(entry.name));
    if (HoldsCurrentDir(parent.drive_, dosPath.substr(3))) return kDosRemoveCurrentDir;
    struct stat st {};
    if (const DosCode rc = StillTheEntry(parent.fd_, entry, st); rc != kDosOk) return rc;
    if (!S_ISDIR(st.st_mode)) return kDosEntryReplaced;
    if (const int e = faults_.Hit(DosCall::RemoveDir)) return DosCodeFromErrno(e);
    const DosDirMark mark = DosDirCache::Mark(parent.hostPath_, parent.fd_);
    if (unlinkat(parent.fd_, entry.hostName.c_str(), AT_REMOVEDIR) != 0)
        return errno == ENOTDIR ? kDosEntryReplaced : DosCodeFromErrno(errno);
    impl_->dirs.Changed(mark, entry.hostName, {});
    impl_->dirs.ForgetTree(JoinHostPath(parent.hostPath_, entry.hostName));
    return kDosOk;
}

DosCode Dos::SetAttrIn(const DosDirHandle& dir, const DosDirEntry& entry, uint8_t attr) const {
    if (!dir.IsOpen()) return kDosInvalidHandle;
    if (!IsPlainEntryName(entry.hostName)) return kDosFileNotFound;
    // A link's attributes are those of the file it leads to, which is not ours to change.
    if (entry.symlink) return kDosAccessDenied;
    struct stat st {};
    if (const DosCode rc = StillTheEntry(dir.fd_, entry, st); rc != kDosOk) return rc;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return kDosAccessDenied;
    if (const int e = faults_.Hit(DosCall::SetAttr)) return DosCodeFromErrno(e);
    const std::string& name = entry.hostName;
    // Read access is enough to change the mode and attributes through the descriptor;
    // a file its owner may not even read is reached through a path-only descriptor.
    bool pathOnly = false;
    int fd = openat(dir.fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == EACCES) {
        fd = openat(dir.fd_, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        pathOnly = true;
    }
    if (fd < 0) return OpenErrorCode(errno);
    const UniqueFd owned(fd);
    if (fstat(fd, &st) != 0) return DosCodeFromErrno(errno);
    if (S_ISLNK(st.st_mode) || !SameEntry(entry, st)) return kDosEntryReplaced;
    if (!pathOnly) return WriteDosAttrFd(fd, name, attr, impl_->useXattr);
    // The descriptor's own entry in /proc is the file itself, never a name that could change.
    return WriteDosAttr("/proc/self/fd/" + std::to_string(fd), name, attr, impl_->useXattr);
}

}  // namespace wyn
