#include "platform/dos/dos_name_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_names.h"
#include "platform/fd_io.h"

namespace wyn {
namespace {

constexpr int kMaxDepth = 128;  // bind mounts can still make loops on one file system

enum class Kind : uint8_t { File, Directory, Link, LinkToDirectory };

// Whether a listing's inode numbers are the ones stat gives on this file
// system. Overlays and FUSE file systems may number the two differently, so a
// walk there relies on the link check and the device alone.
bool ListingInodesHold(int dirFd) {
    struct statfs fs {};
    if (fstatfs(dirFd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case BTRFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case F2FS_SUPER_MAGIC:
            return true;
        default:
            return false;
    }
}

// The host entries of a directory (fdopendir takes dirFd over) with their DOS
// names, in the DOS name table's order, and each entry's type and inode from
// the listing. 0, or the host's errno: a listing cut short by a read error is
// a failure, never a complete listing.
int ListNamed(int dirFd, DosNameTable& table, std::vector<unsigned char>& types, std::vector<ino_t>* inodes = nullptr) {
    if (dirFd < 0) return errno;
    DIR* d = fdopendir(dirFd);
    if (!d) {
        const int err = errno;
        close(dirFd);
        return err;
    }
    struct Listed {
        std::string name;
        unsigned char type;
        ino_t inode;
        bool operator<(const Listed& o) const { return name < o.name; }
    };
    std::vector<Listed> entries;
    for (;;) {
        errno = 0;
        const dirent* e = readdir(d);
        if (!e) break;
        if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
        entries.push_back({e->d_name, e->d_type, e->d_ino});
    }
    const int readErr = errno;
    closedir(d);
    if (readErr != 0) return readErr;
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> hostNames;
    hostNames.reserve(entries.size());
    types.clear();
    types.reserve(entries.size());
    if (inodes) {
        inodes->clear();
        inodes->reserve(entries.size());
    }
    for (auto& e : entries) {
        hostNames.push_back(std::move(e.name));
        types.push_back(e.type);
        if (inodes) inodes->push_back(e.inode);
    }
    table = DosNameTable(std::move(hostNames), false);
    // The table keeps the sorted order of distinct names, so entry i is host name i.
    return table.Entries().size() == types.size() ? 0 : EIO;
}

struct Walker {
    const std::function<WalkStep(const DosNameEntry&)>& visit;
    DosNameReads reads;
    bool useXattr = true;
    bool listingInodes = false;  // see ListingInodesHold
    bool stopped = false;

    // The listing's type where the file system gives one; a stat only for links and unknowns.
    static Kind KindOf(int dirFd, const std::string& name, unsigned char type, struct stat& st, bool& haveStat) {
        haveStat = false;
        if (type == DT_DIR) return Kind::Directory;
        if (type != DT_LNK && type != DT_UNKNOWN) return Kind::File;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::File;
        if (S_ISLNK(st.st_mode)) {
            struct stat target {};
            return fstatat(dirFd, name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode) ? Kind::LinkToDirectory
                                                                                           : Kind::Link;
        }
        haveStat = true;
        return S_ISDIR(st.st_mode) ? Kind::Directory : Kind::File;
    }

    static UniqueFd OpenDirectory(int dirFd, const std::string& name) {
        return UniqueFd(openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }

    void Walk(int dirFd, dev_t dev, const std::string& dosDir, int depth) {
        DosNameTable table;
        std::vector<unsigned char> types;
        std::vector<ino_t> inodes;
        // The listing needs its own descriptor: fdopendir takes it over.
        if (ListNamed(dup(dirFd), table, types, &inodes) != 0) return;
        const std::vector<DosNameTable::Entry>& names = table.Entries();
        for (size_t i = 0; i < names.size() && !stopped; ++i) {
            const std::string& host = names[i].host;
            struct stat st {};
            bool haveStat = false;
            const Kind kind = KindOf(dirFd, host, types[i], st, haveStat);
            DosNameEntry e{dosDir, names[i].dos, kind == Kind::Directory || kind == Kind::LinkToDirectory,
                           kind == Kind::Link || kind == Kind::LinkToDirectory, depth, i, names.size(), 0};
            e.hostName = host;
            e.dirFd = dirFd;
            UniqueFd sub;
            bool subStat = haveStat;
            bool statOfSub = false;  // st is the opened directory's own
            if (kind == Kind::File && reads.fileSizes) {
                if (!haveStat) haveStat = fstatat(dirFd, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
                if (haveStat && S_ISREG(st.st_mode)) e.size = static_cast<uint64_t>(st.st_size);
            }
            if (kind == Kind::Directory && reads.directoryAttributes) {
                // Opened before the visit, which needs its attributes; the walk goes in through it.
                sub = OpenDirectory(dirFd, host);
                if (sub.Valid() && !subStat) subStat = statOfSub = fstat(sub.Get(), &st) == 0;
                if (!subStat) st.st_mode = S_IFDIR | 0755;  // unreadable: the name alone decides
                e.attr = ReadDosAttrFd(sub.Get(), host, st, useXattr);
            }
            const WalkStep step = visit(e);
            if (step == WalkStep::Stop) {
                stopped = true;
                return;
            }
            if (kind != Kind::Directory || step == WalkStep::SkipDir || depth >= kMaxDepth) continue;
            if (!sub.Valid()) {
                sub = OpenDirectory(dirFd, host);
                if (!sub.Valid()) continue;  // unreadable: passed over
            }
            if (!statOfSub && fstat(sub.Get(), &st) != 0) continue;
            // Only the directory listed, on this file system: a directory put in its
            // place since (renamed over it, or a mount) is not the one to walk.
            if (st.st_dev != dev || (listingInodes && st.st_ino != inodes[i])) continue;
            // DOS paths are shown in capitals, whatever the host's letter case.
            Walk(sub.Get(), dev, dosDir + DosUpper(names[i].dos) + "\\", depth + 1);
        }
    }
};

}  // namespace

DosCode ListDosNames(const std::string& hostDir, std::vector<DosDirEntry>& out, uint64_t device, uint64_t inode) {
    out.clear();
    const int noFollow = inode != 0 ? O_NOFOLLOW : 0;
    const UniqueFd fd(open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow));
    if (!fd.Valid() && noFollow && (errno == ELOOP || errno == ENOTDIR)) return kDosEntryChanged;
    if (!fd.Valid()) return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : DosCodeFromErrno(errno);
    struct stat dirSt {};
    if (fstat(fd.Get(), &dirSt) != 0) return DosCodeFromErrno(errno);
    if (inode != 0 && (dirSt.st_dev != device || dirSt.st_ino != inode)) return kDosEntryChanged;
    return ListDosNamesAt(fd.Get(), out);
}

DosCode ListDosNamesAt(int dirFd, std::vector<DosDirEntry>& out) {
    out.clear();
    struct stat dirSt {};
    if (fstat(dirFd, &dirSt) != 0) return DosCodeFromErrno(errno);
    // The descriptor may have been read before: the listing starts from the top
    // (a duplicate shares the position; the listing takes it over and closes it).
    if (lseek(dirFd, 0, SEEK_SET) != 0) return DosCodeFromErrno(errno);
    DosNameTable table;
    std::vector<unsigned char> types;
    // Too many open files, a read error: the host's reason, not a refusal.
    if (const int err = ListNamed(dup(dirFd), table, types); err != 0) return DosCodeFromErrno(err);
    const std::vector<DosNameTable::Entry>& names = table.Entries();
    out.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        struct stat st {};
        bool haveStat = false;
        const Kind kind = Walker::KindOf(dirFd, names[i].host, types[i], st, haveStat);
        DosDirEntry e;
        e.name = names[i].dos;
        e.hostName = names[i].host;
        e.symlink = kind == Kind::Link || kind == Kind::LinkToDirectory;
        if (kind == Kind::Directory) {
            e.attr = kAttrDirectory;
            if (!haveStat) haveStat = fstatat(dirFd, e.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
            e.mountPoint = haveStat && st.st_dev != dirSt.st_dev;
            if (haveStat) {
                e.device = st.st_dev;
                e.inode = st.st_ino;
            }
        }
        out.push_back(std::move(e));
    }
    return kDosOk;
}

DosCode WalkDosNames(const Dos& dos, std::string_view dir, const std::function<WalkStep(const DosNameEntry&)>& visit,
                     DosNameReads reads) {
    std::string dosDir = dos.ExpandPath(dir);
    const std::optional<std::string> host = dos.HostPath(dosDir);
    if (!host) return kDosPathNotFound;
    const UniqueFd fd(open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) return kDosPathNotFound;
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) return kDosPathNotFound;
    if (dosDir.empty() || dosDir.back() != '\\') dosDir += '\\';
    Walker w{visit, reads, dos.UsesExtendedAttributes(), ListingInodesHold(fd.Get())};
    w.Walk(fd.Get(), st.st_dev, dosDir, 0);
    return kDosOk;
}

}  // namespace wyn
