// Dos: drives, current directories, paths and directories.
#include "platform/dos/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_impl.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_mounter.h"
#include "platform/environment.h"

namespace wyn {

namespace {

DosCode ReadNames(DIR* d, std::vector<std::string>& names, DosFaults* faults, bool& partial) {
    partial = false;
    if (!d) {
        const int err = errno;
        return err == ENOENT ? kDosPathNotFound : DosCodeFromErrno(err);
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(d, closedir);
    try {
        errno = 0;
        while (struct dirent* e = readdir(d)) {
            const std::string_view n = e->d_name;
            if (n == "." || n == "..") continue;
            if (faults && faults->RefuseGrowth()) throw std::bad_alloc();
            names.emplace_back(n);
        }
    } catch (const std::bad_alloc&) {
        partial = true;
    }
    return kDosOk;
}

}  // namespace

DosCode ListHostDir(const std::string& dir, std::vector<std::string>& names, DosFaults* faults, bool& partial) {
    names.clear();
    return ReadNames(opendir(dir.c_str()), names, faults, partial);
}

DosCode ListHostDirAt(int dirFd, std::vector<std::string>& names, DosFaults* faults, bool& partial) {
    names.clear();
    partial = false;
    // A descriptor of its own, since the listing closes what it reads through;
    // the read position is shared, so it starts from the top.
    const int fd = fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return DosCodeFromErrno(errno);
    DIR* d = fdopendir(fd);
    if (!d) {
        const int err = errno;
        close(fd);
        return DosCodeFromErrno(err);
    }
    rewinddir(d);
    return ReadNames(d, names, faults, partial);
}

std::string Dos::Impl::Expand(std::string_view path) const {
    return ExpandDosPath(path, map.current, [this](char letter) {
        const DriveMap::Drive* d = map.Find(letter);
        return d ? d->cwd : std::string();
    });
}

std::optional<std::string> Dos::Impl::NameToCreate(std::string_view typed) const {
    if (longNames && !IsValidDosName(typed)) {
        // Made as typed, blanks, case and all; the host says what it cannot take.
        if (typed.empty() || typed == "." || typed == "..") return std::nullopt;
        return std::string(typed);
    }
    return TruncateDosName(typed);
}

DosCode Dos::Impl::Resolve(std::string_view dosPath, bool allowNew, Resolved& out) const {
    out = Resolved{};
    const DosPathParts parts = SplitDosPath(Expand(dosPath));
    const DriveMap::Drive* drive = map.Find(parts.drive);
    if (!drive) return kDosPathNotFound;
    if (DosCode rc = Reach(*drive, false); rc != kDosOk) return rc;
    out.drive = drive->letter;
    out.host = drive->root;
    out.exists = true;
    out.root = parts.components.empty();
    for (size_t i = 0; i < parts.components.size(); ++i) {
        const std::string& comp = parts.components[i];
        const bool last = i + 1 == parts.components.size();
        const DosCode missing = last ? kDosFileNotFound : kDosPathNotFound;
        if (HasWildcards(comp)) return missing;
        if (IsDosDeviceName(comp)) return last ? kDosAccessDenied : kDosPathNotFound;
        // Also what checks that the component before this one is a directory.
        std::shared_ptr<const DosDirNames> dir;
        if (DosCode rc = dirs.Get(out.host, dir); rc != kDosOk) return rc;
        const DosNameTable& table = dir->table;
        const DosNameTable::Entry* e = table.Lookup(comp);
        std::string newName;
        if (!e && last && allowNew) {
            const auto typed = NameToCreate(comp);
            if (!typed) return kDosPathNotFound;
            // A long name was looked up above as the host name it becomes; a name
            // cut to 8.3 may be there in other letters.
            if (!(longNames && !IsValidDosName(comp))) e = table.FindDos(*typed);
            if (!e) newName = *typed;
        }
        // A name a table short of memory lacks may well be there: never taken as free.
        if (!e && dir->partial) return kDosInsufficientMemory;
        out.parentHost = out.host;
        if (e) {
            out.hostName = e->host;
            out.dos.push_back(e->dos);
        } else if (!newName.empty()) {
            out.hostName = HostTextFromCp437(newName);
            out.dos.push_back(newName);
            out.exists = false;
        } else {
            return missing;
        }
        out.host = JoinHostPath(out.host, out.hostName);
    }
    return kDosOk;
}

namespace {

// The device of a host directory, 0 when it cannot be seen.
uint64_t DeviceOf(const std::string& hostDir) {
    struct stat st {};
    return stat(hostDir.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_dev) : 0;
}

}  // namespace

DosCode Dos::Impl::Reach(const DriveMap::Drive& drive, bool retry) const {
    if (!drive.remote) return kDosOk;
    // Mounting is a side effect of a look-up, as filling the name cache is: the
    // drive learns where its files are.
    DriveMap::Drive& d = const_cast<DriveMap::Drive&>(drive);
    if (!d.root.empty()) {
        // The root still on the device it was mounted as (a stat the kernel
        // answers from its cache): nothing to ask.
        const uint64_t device = DeviceOf(d.root);
        if (device != 0 && device == d.mountDevice) return kDosOk;
        if (mounter && mounter->StillMounted(d.root)) return kDosOk;  // there, if not answering
        // Gone (unmounted behind our back): the empty folder it leaves never
        // takes the drive's files; the names learnt there go, and it is mounted again.
        dirs.ForgetTree(d.root);
        d.root.clear();
    }
    if (!mounter || (d.mountFailed && !retry)) return kDosNotReady;
    std::string root;
    const DosCode rc = mounter->Mount(d.letter, *d.remote, root);
    if (rc != kDosOk || root.empty() || root[0] != '/') {
        d.mountFailed = true;
        return rc != kDosOk ? rc : kDosNotReady;
    }
    d.mountFailed = false;
    d.root = NormalizeHostPath(root);
    d.mountDevice = DeviceOf(d.root);
    return kDosOk;
}

std::vector<std::string> Dos::Impl::DosNamesBelow(const std::string& root, const std::string& rest) const {
    std::vector<std::string> out;
    std::string dir = root;
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t end = rest.find('/', pos);
        if (end == std::string::npos) end = rest.size();
        const std::string comp = rest.substr(pos, end - pos);
        pos = end + 1;
        if (comp.empty()) continue;
        std::shared_ptr<const DosDirNames> names;
        const DosNameTable::Entry* e = dirs.Get(dir, names) == kDosOk ? names->table.FindHost(comp) : nullptr;
        out.push_back(e ? e->dos : Cp437FromUtf8Lossy(comp, '_'));
        dir = JoinHostPath(dir, comp);
    }
    return out;
}

void Dos::Impl::SetFromHostCwd(std::string_view hostCwd) {
    char buf[PATH_MAX];
    std::string cwd(hostCwd);
    if (realpath(cwd.c_str(), buf)) cwd = buf;
    const auto at = map.Locate(cwd);
    if (!at) return;
    DriveMap::Drive* d = map.Find(at->first);
    map.current = d->letter;
    std::string joined;
    for (const std::string& n : DosNamesBelow(d->root, at->second)) {
        if (!joined.empty()) joined += '\\';
        joined += DosUpper(n);
    }
    d->cwd = joined;
}

namespace {
std::string CurrentHostDir() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}
}  // namespace

Dos::Dos(const Environment& env) {
    std::vector<Drive> drives;
    if (auto mapText = env.Get("WYNDRIVES")) drives = DriveMap::Parse(*mapText);
    impl_ = std::make_unique<Impl>(drives);
    if (impl_->map.Empty())
        impl_ = std::make_unique<Impl>(DriveMap::Defaults(DriveMap::HomeDirectory(env.Get("HOME"))));
    impl_->dirs.CountListingsIn(&faults_);
    impl_->SetFromHostCwd(CurrentHostDir());
    const std::optional<std::string> cache = env.Get("XDG_CACHE_HOME");
    if (cache && !cache->empty() && (*cache)[0] == '/') {
        impl_->cacheDir = *cache + "/wyn";
    } else {
        const std::string home = DriveMap::HomeDirectory(env.Get("HOME"));
        if (!home.empty() && home[0] == '/') impl_->cacheDir = (home == "/" ? "" : home) + "/.cache/wyn";
    }
}

Dos::Dos(std::vector<Drive> drives, std::string_view hostCwd) {
    impl_ = std::make_unique<Impl>(drives);
    if (impl_->map.Empty())
        impl_ = std::make_unique<Impl>(DriveMap::Defaults(DriveMap::HomeDirectory(std::nullopt)));
    impl_->dirs.CountListingsIn(&faults_);
    impl_->SetFromHostCwd(hostCwd.empty() ? std::string_view(CurrentHostDir()) : hostCwd);
}

Dos::~Dos() = default;

DosDirCache& Dos::NameCache() const { return impl_->dirs; }

const std::string& Dos::CacheDir() const { return impl_->cacheDir; }
void Dos::SetCacheDir(std::string hostDir) { impl_->cacheDir = std::move(hostDir); }

void Dos::UseExtendedAttributes(bool on) { impl_->useXattr = on; }
bool Dos::UsesExtendedAttributes() const { return impl_->useXattr; }

std::vector<char> Dos::Drives() const { return impl_->map.Letters(); }
bool Dos::DriveExists(char letter) const { return impl_->map.Find(letter) != nullptr; }

bool Dos::DriveReady(char letter) const {
    const DriveMap::Drive* d = impl_->map.Find(letter);
    if (!d || impl_->Reach(*d, true) != kDosOk) return false;
    DIR* dir = opendir(d->root.c_str());
    if (!dir) return false;
    closedir(dir);
    return true;
}

char Dos::CurrentDrive() const { return impl_->map.current; }

DosCode Dos::SelectDrive(char letter) {
    const DriveMap::Drive* d = impl_->map.Find(letter);
    if (!d) return kDosInvalidDrive;
    impl_->map.current = d->letter;
    return kDosOk;
}

std::string Dos::DriveRoot(char letter) const {
    const DriveMap::Drive* d = impl_->map.Find(letter);
    return d ? d->root : std::string();
}

std::optional<RemoteAddress> Dos::DriveAddress(char letter) const {
    const DriveMap::Drive* d = impl_->map.Find(letter);
    return d ? d->remote : std::nullopt;
}

void Dos::SetDriveMounter(DriveMounter* mounter) { impl_->mounter = mounter; }

namespace {

DosCode HostDiskSpace(const std::string& hostDir, DosDiskSpace& out) {
    struct statvfs vfs {};
    if (statvfs(hostDir.c_str(), &vfs) != 0) return kDosNotReady;
    const uint64_t unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    out.bytesPerSector = unit >= 512 ? 512 : static_cast<uint32_t>(unit);
    out.sectorsPerCluster = unit >= 512 ? static_cast<uint32_t>(unit / 512) : 1;
    auto clamp32 = [](uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, UINT32_MAX)); };
    out.freeClusters = clamp32(vfs.f_bavail);
    out.totalClusters = clamp32(vfs.f_blocks);
    out.freeBytes = static_cast<uint64_t>(vfs.f_bavail) * unit;
    out.totalBytes = static_cast<uint64_t>(vfs.f_blocks) * unit;
    return kDosOk;
}

}  // namespace

DosCode Dos::DiskSpace(char letter, DosDiskSpace& out) const {
    out = DosDiskSpace{};
    const DriveMap::Drive* d = impl_->map.Find(letter);
    if (!d) return kDosInvalidDrive;
    if (DosCode rc = impl_->Reach(*d, false); rc != kDosOk) return rc;
    return HostDiskSpace(d->root, out);
}

DosCode Dos::DiskSpaceAt(std::string_view dosPath, DosDiskSpace& out) const {
    out = DosDiskSpace{};
    const std::string path = ExpandPath(dosPath);
    const DriveMap::Drive* d = path.empty() ? nullptr : impl_->map.Find(path[0]);
    if (!d) return kDosInvalidDrive;
    if (DosCode rc = impl_->Reach(*d, false); rc != kDosOk) return rc;
    // Up to the first directory that is there; the drive's root at the latest.
    for (std::string p = path; p.size() > 3; p = p.substr(0, std::max<size_t>(p.find_last_of('\\'), 3))) {
        struct stat st {};
        const std::optional<std::string> host = HostPath(p);
        if (host && stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return HostDiskSpace(*host, out);
    }
    return HostDiskSpace(d->root, out);
}

DosCode Dos::VolumeLabel(char letter, std::string& out) const {
    out.clear();
    const DriveMap::Drive* d = impl_->map.Find(letter);
    if (!d) return kDosInvalidDrive;
    // A remote drive is labelled by its directory there (or its host), never by the
    // folder it is mounted on.
    const std::string remoteBase =
        !d->remote ? std::string()
        : d->remote->path.empty() || d->remote->path == "/" ? d->remote->host
                                                             : d->remote->path.substr(d->remote->path.rfind('/') + 1);
    const std::string base = d->remote ? remoteBase : d->root.substr(d->root.rfind('/') + 1);
    std::string label;
    for (char c : Cp437FromUtf8Lossy(base, '_'))
        if (label.size() < 11 && IsDosNameChar(static_cast<uint8_t>(c))) label += DosUpperChar(c);
    if (label.empty()) return kDosNoMoreFiles;
    if (label.size() > 8) label.insert(8, ".");
    out = label;
    return kDosOk;
}

DosCode Dos::GetCurrentDir(char letter, std::string& out) const {
    const DriveMap::Drive* d = impl_->map.Find(letter ? letter : impl_->map.current);
    if (!d) return kDosInvalidDrive;
    out = std::string(1, d->letter) + ":\\" + d->cwd;
    return kDosOk;
}

std::string Dos::CurrentDir() const {
    std::string out;
    IgnoreError(GetCurrentDir(0, out));  // the current drive always has a directory
    return out;
}

DosCode Dos::ChangeDir(std::string_view path) {
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    struct stat st {};
    if (stat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
    std::string joined;
    for (const std::string& n : r.dos) {
        if (!joined.empty()) joined += '\\';
        joined += DosUpper(n);
    }
    impl_->map.Find(r.drive)->cwd = joined;
    return kDosOk;
}

DosCode Dos::MakeDir(std::string_view path) {
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, true, r); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    if (r.exists || r.root) return kDosAccessDenied;
    if (const int e = faults_.Hit(DosCall::MakeDir)) return DosCodeFromErrno(e);
    const DosDirMark mark = DosDirCache::Mark(r.parentHost);
    if (mkdir(r.host.c_str(), 0777) != 0) return DosCodeFromErrno(errno);
    impl_->dirs.Changed(mark, {}, r.hostName);
    return kDosOk;
}

DosCode Dos::RemoveDir(std::string_view path) {
    Impl::Resolved r;
    if (DosCode rc = impl_->Resolve(path, false, r); rc != kDosOk) return rc == kDosFileNotFound ? kDosPathNotFound : rc;
    if (r.root) return kDosAccessDenied;
    struct stat st {};
    if (lstat(r.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
    std::string mine;
    for (const std::string& n : r.dos) {
        if (!mine.empty()) mine += '\\';
        mine += DosUpper(n);
    }
    if (HoldsCurrentDir(r.drive, mine)) return kDosRemoveCurrentDir;
    if (const int e = faults_.Hit(DosCall::RemoveDir)) return DosCodeFromErrno(e);
    const DosDirMark mark = DosDirCache::Mark(r.parentHost);
    if (rmdir(r.host.c_str()) != 0) return DosCodeFromErrno(errno);
    impl_->dirs.Changed(mark, r.hostName, {});
    impl_->dirs.ForgetTree(r.host);
    return kDosOk;
}

bool Dos::HoldsCurrentDir(char drive, const std::string& mine) const {
    // The current directory of a drive (or a directory above it) cannot go.
    const DriveMap::Drive* d = impl_->map.Find(drive);
    if (!d || d->cwd.empty()) return false;
    return d->cwd == mine ||
           (d->cwd.size() > mine.size() && d->cwd.compare(0, mine.size(), mine) == 0 && d->cwd[mine.size()] == '\\');
}

std::string Dos::ExpandPath(std::string_view path) const { return impl_->Expand(path); }

std::optional<std::string> Dos::HostPath(std::string_view dosPath) const {
    Impl::Resolved r;
    if (impl_->Resolve(dosPath, true, r) != kDosOk) return std::nullopt;
    return r.host;
}

std::optional<std::string> Dos::DosPathOf(std::string_view hostPath) const {
    if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
    const auto at = impl_->map.Locate(hostPath);
    if (!at) return std::nullopt;
    const DriveMap::Drive* d = impl_->map.Find(at->first);
    // Its directories in capitals, as ExpandPath gives them; the name keeps its case.
    std::vector<std::string> names = impl_->DosNamesBelow(d->root, at->second);
    for (size_t i = 0; i + 1 < names.size(); ++i) names[i] = DosUpper(names[i]);
    return JoinDosPath(d->letter, names);
}

std::optional<std::string> Dos::ReachHostDir(std::string_view hostDir) {
    if (std::optional<std::string> known = DosPathOf(hostDir)) return known;
    if (hostDir.empty() || hostDir[0] != '/') return std::nullopt;
    // Drive roots are kept canonical, so the directory is looked up in that form too.
    char buf[PATH_MAX];
    const std::string dir = realpath(std::string(hostDir).c_str(), buf) ? std::string(buf) : std::string(hostDir);
    if (std::optional<std::string> known = DosPathOf(dir)) return known;
    if (impl_->map.AddUnlisted(dir) == 0) return std::nullopt;
    return DosPathOf(dir);
}

bool Dos::ValidDosName(std::string_view name) { return IsValidDosName(name); }

void Dos::SetLongNames(bool on) { impl_->longNames = on; }

bool Dos::LongNames() const { return impl_->longNames; }

}  // namespace wyn
