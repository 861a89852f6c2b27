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
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/dos/dos_attr.h"
#include "platform/dos/dos_names.h"
#include "platform/fd_io.h"

namespace wyn {
namespace {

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
        // The name's first 8 bytes as one number in their byte order: most names
        // of a large directory part within them, so most comparisons are one.
        uint64_t head;
        bool operator<(const Listed& o) const { return head != o.head ? head < o.head : name < o.name; }
    };
    const auto headOf = [](const char* name) {
        uint64_t h = 0;
        size_t i = 0;
        for (; i < 8 && name[i]; ++i) h = h << 8 | static_cast<unsigned char>(name[i]);
        return h << (8 * (8 - i));
    };
    std::vector<Listed> entries;
    for (;;) {
        errno = 0;
        const dirent* e = readdir(d);
        if (!e) break;
        if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
        entries.push_back({e->d_name, e->d_type, e->d_ino, headOf(e->d_name)});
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
    std::vector<Listed>().swap(entries);  // gone before the table is made: never both at once
    table = DosNameTable(std::move(hostNames), false);
    // The table keeps the sorted order of distinct names, so entry i is host name i.
    return table.Entries().size() == types.size() ? 0 : EIO;
}

// How many directories a walk holds open at once besides its start, whatever
// its depth: the deepest ones. One above them is opened again through ".." of its child, and
// checked to be the very directory it listed, when the walk comes back to it.
constexpr size_t kOpenDirectoryBudget = 16;

// The listing's type where the file system gives one; a stat only for links and unknowns.
Kind KindOf(int dirFd, const std::string& name, unsigned char type, struct stat& st, bool& haveStat) {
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

UniqueFd OpenDirectoryAt(int dirFd, const char* name) {
    return UniqueFd(openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// One directory of the walk: its listing and how far the walk is through it.
struct NameWalkFrame {
    UniqueFd fd;  // closed while the walk is deeper than the budget allows (never the start's)
    std::string hostName;  // its name in its parent ("" for the start)
    dev_t dev = 0;
    ino_t ino = 0;
    size_t dirLen = 0;  // its DOS path is the walk's path up to here (with a trailing "\")
    int depth = 0;
    DosNameTable table;
    std::vector<unsigned char> types;
    std::vector<ino_t> inodes;
    size_t next = 0;
};

// An explicit stack, never recursion: a tree as deep as the host allows is
// walked in constant stack space and with at most kOpenDirectoryBudget
// descriptors of its own besides the start's, which it holds throughout.
struct Walker {
    const std::function<WalkStep(const DosNameEntry&)>& visit;
    const std::function<void(std::string_view, DosCode)>& trouble;
    DosNameReads reads;
    bool useXattr = true;
    bool listingInodes = false;  // see ListingInodesHold
    // Paths of host names joined by "/" instead of DOS names joined by "\".
    bool hostPaths = false;
    const std::function<void(int, std::string_view)>* left = nullptr;
    std::vector<NameWalkFrame> stack;
    std::unordered_set<ino_t> ancestors;  // on the one file system walked: a bind mount makes no loop
    size_t firstOpen = 1;                 // frames from 1 below it have their descriptor closed
    // The deepest directory's path; each frame's is a prefix of it, so a deep
    // tree costs no copy of its path per level.
    std::string path;

    std::string_view DirOf(const NameWalkFrame& f) const { return std::string_view(path).substr(0, f.dirLen); }

    void Trouble(std::string_view dosDir, DosCode why) const {
        if (trouble) trouble(dosDir, why);
    }

    // Lists the directory open as fd and puts it on the stack; false (said) when it cannot be read.
    // dosName: the directory's part of the DOS path, with its trailing backslash.
    bool Push(UniqueFd fd, const struct stat& st, std::string hostName, std::string_view dosName, int depth) {
        NameWalkFrame f;
        f.hostName = std::move(hostName);
        const size_t before = path.size();
        path += dosName;
        if (const int err = ListNamed(dup(fd.Get()), f.table, f.types, &f.inodes); err != 0) {
            Trouble(path, DosCodeFromErrno(err));
            path.resize(before);
            return false;
        }
        f.fd = std::move(fd);
        f.dev = st.st_dev;
        f.ino = st.st_ino;
        f.dirLen = path.size();
        f.depth = depth;
        stack.push_back(std::move(f));
        ancestors.insert(st.st_ino);
        // Past the budget the shallowest open directory lets go of its descriptor.
        while (stack.size() - firstOpen > kOpenDirectoryBudget) stack[firstOpen++].fd.Reset();
        return true;
    }

    static bool Is(const UniqueFd& fd, const NameWalkFrame& f) {
        struct stat st {};
        return fd.Valid() && fstat(fd.Get(), &st) == 0 && st.st_dev == f.dev && st.st_ino == f.ino;
    }

    // Frame k (k >= 1) opened again by its path from the start, which stays
    // open, each step checked to be the directory listed there; invalid when
    // any is no longer.
    UniqueFd ReopenByPath(size_t k) const {
        UniqueFd fd;
        for (size_t j = 1; j <= k; ++j) {
            fd = OpenDirectoryAt(j == 1 ? stack[0].fd.Get() : fd.Get(), stack[j].hostName.c_str());
            if (!Is(fd, stack[j])) return {};
        }
        return fd;
    }

    // Leaves the deepest directory; its parent is opened again when it was let
    // go: through "..", or when the child was moved elsewhere, by its path.
    void Pop() {
        NameWalkFrame done = std::move(stack.back());
        stack.pop_back();
        ancestors.erase(done.ino);
        if (stack.empty()) return;
        NameWalkFrame& parent = stack.back();
        path.resize(parent.dirLen);
        if (!parent.fd.Valid()) {
            UniqueFd up = done.fd.Valid() ? OpenDirectoryAt(done.fd.Get(), "..") : UniqueFd();
            if (!Is(up, parent)) up = ReopenByPath(stack.size() - 1);
            if (!up.Valid()) {
                // Moved or swapped meanwhile: what is left of it is not walked.
                Trouble(DirOf(parent), kDosEntryReplaced);
                parent.next = parent.table.Entries().size();
                return;
            }
            parent.fd = std::move(up);
            firstOpen = stack.size() - 1;
        }
        done.fd.Reset();  // a directory is left closed: a removal of it may follow
        if (left && *left) (*left)(parent.fd.Get(), done.hostName);
    }

    void Walk(UniqueFd root, const struct stat& st, std::string hostPath, std::string_view dosDir) {
        if (!Push(std::move(root), st, std::move(hostPath), dosDir, 0)) return;
        while (!stack.empty()) {
            NameWalkFrame& f = stack.back();
            const std::vector<DosNameTable::Entry>& names = f.table.Entries();
            if (f.next >= names.size() || !f.fd.Valid()) {
                Pop();
                continue;
            }
            const size_t i = f.next++;
            if (Step(f, i) == WalkStep::Stop) return;
        }
    }

    // Visits entry i of the deepest directory and goes into it when it is one to walk.
    WalkStep Step(NameWalkFrame& f, size_t i) {
        const std::vector<DosNameTable::Entry>& names = f.table.Entries();
        const std::string& host = names[i].host;
        const int dirFd = f.fd.Get();
        struct stat st {};
        bool haveStat = false;
        const Kind kind = KindOf(dirFd, host, f.types[i], st, haveStat);
        DosNameEntry e{DirOf(f), names[i].dos, kind == Kind::Directory || kind == Kind::LinkToDirectory,
                       kind == Kind::Link || kind == Kind::LinkToDirectory, f.depth, i, names.size(), 0};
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
            sub = OpenDirectoryAt(dirFd, host.c_str());
            if (sub.Valid() && !subStat) subStat = statOfSub = fstat(sub.Get(), &st) == 0;
            if (!subStat) st.st_mode = S_IFDIR | 0755;  // unreadable: the name alone decides
            e.attr = ReadDosAttrFd(sub.Get(), host, st, useXattr);
        }
        const WalkStep step = visit(e);
        if (step != WalkStep::Continue || kind != Kind::Directory) return step;
        // DOS paths are shown in capitals, whatever the host's letter case.
        const std::string subName = hostPaths ? host + "/" : DosUpper(names[i].dos) + "\\";
        const auto told = [&](DosCode why) { Trouble(std::string(DirOf(f)) + subName, why); };
        if (!sub.Valid()) sub = OpenDirectoryAt(dirFd, host.c_str());
        if (!sub.Valid()) {
            told(DosCodeFromErrno(errno));
            return step;
        }
        if (!statOfSub && fstat(sub.Get(), &st) != 0) {
            told(DosCodeFromErrno(errno));
            return step;
        }
        // Only the directory listed, on this file system, and not one of its own
        // ancestors: a directory put in its place since (renamed over it, a
        // mount) or a loop made by a bind mount is not the one to walk.
        if (st.st_dev != f.dev) return step;
        if ((listingInodes && st.st_ino != f.inodes[i]) || ancestors.contains(st.st_ino)) {
            told(kDosEntryReplaced);
            return step;
        }
        const int depth = f.depth + 1;
        Push(std::move(sub), st, host, subName, depth);  // f may move: not used after this
        return step;
    }
};

}  // namespace

DosCode ListDosNames(const std::string& hostDir, std::vector<DosDirEntry>& out, uint64_t device, uint64_t inode) {
    out.clear();
    const int noFollow = inode != 0 ? O_NOFOLLOW : 0;
    const UniqueFd fd(open(hostDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow));
    if (!fd.Valid() && noFollow && (errno == ELOOP || errno == ENOTDIR)) return kDosEntryReplaced;
    if (!fd.Valid()) return errno == ENOENT || errno == ENOTDIR ? kDosPathNotFound : DosCodeFromErrno(errno);
    struct stat dirSt {};
    if (fstat(fd.Get(), &dirSt) != 0) return DosCodeFromErrno(errno);
    if (inode != 0 && (dirSt.st_dev != device || dirSt.st_ino != inode)) return kDosEntryReplaced;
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
        const Kind kind = KindOf(dirFd, names[i].host, types[i], st, haveStat);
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
                     DosNameReads reads, const std::function<void(std::string_view, DosCode)>& trouble) {
    std::string dosDir = dos.ExpandPath(dir);
    const std::optional<std::string> host = dos.HostPath(dosDir);
    if (!host) return kDosPathNotFound;
    UniqueFd fd(open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) return kDosPathNotFound;
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) return kDosPathNotFound;
    if (dosDir.empty() || dosDir.back() != '\\') dosDir += '\\';
    Walker w{visit, trouble, reads, dos.UsesExtendedAttributes(), ListingInodesHold(fd.Get())};
    w.Walk(std::move(fd), st, "", dosDir);
    return kDosOk;
}

DosCode WalkHostFolder(int dirFd, const std::function<WalkStep(const DosNameEntry&)>& visit,
                       const std::function<void(std::string_view, DosCode)>& trouble,
                       const std::function<void(int, std::string_view)>& left) {
    UniqueFd fd(openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) return DosCodeFromErrno(errno);
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) return DosCodeFromErrno(errno);
    Walker w{visit, trouble, {}, false, ListingInodesHold(fd.Get()), true, &left};
    w.Walk(std::move(fd), st, "", "");
    return kDosOk;
}

}  // namespace wyn
