#include "platform/dos/dos_name_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos_names.h"

namespace wyn {
namespace {

constexpr int kMaxDepth = 128;  // bind mounts can still make loops on one file system

enum class Kind : uint8_t { File, Directory, LinkToDirectory };

struct Walker {
    const std::function<WalkStep(const DosNameEntry&)>& visit;
    bool stopped = false;

    // The host entries of a directory, sorted by name as the DOS name table sorts them.
    static bool List(int dirFd, std::vector<std::pair<std::string, unsigned char>>& out) {
        DIR* d = fdopendir(dirFd);
        if (!d) {
            close(dirFd);
            return false;
        }
        while (const dirent* e = readdir(d)) {
            if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
            out.emplace_back(e->d_name, e->d_type);
        }
        closedir(d);
        std::sort(out.begin(), out.end());
        return true;
    }

    static Kind KindOf(int dirFd, const std::string& name, unsigned char type, struct stat& st, bool& haveStat) {
        haveStat = false;
        if (type == DT_DIR) return Kind::Directory;
        if (type != DT_LNK && type != DT_UNKNOWN) return Kind::File;
        if (fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::File;
        if (S_ISLNK(st.st_mode)) {
            struct stat target {};
            return fstatat(dirFd, name.c_str(), &target, 0) == 0 && S_ISDIR(target.st_mode) ? Kind::LinkToDirectory
                                                                                           : Kind::File;
        }
        haveStat = true;
        return S_ISDIR(st.st_mode) ? Kind::Directory : Kind::File;
    }

    void Walk(int dirFd, dev_t dev, const std::string& dosDir, int depth) {
        std::vector<std::pair<std::string, unsigned char>> entries;
        // The listing needs its own descriptor: fdopendir takes it over.
        const int listFd = dup(dirFd);
        if (listFd < 0 || !List(listFd, entries)) return;
        std::vector<std::string> hostNames;
        std::vector<unsigned char> types;
        hostNames.reserve(entries.size());
        types.reserve(entries.size());
        for (auto& e : entries) {
            hostNames.push_back(std::move(e.first));
            types.push_back(e.second);
        }
        const DosNameTable table(std::move(hostNames), false);
        const std::vector<DosNameTable::Entry>& names = table.Entries();
        // The table keeps the sorted order of distinct names, so entry i is host name i.
        if (names.size() != types.size()) return;
        for (size_t i = 0; i < names.size() && !stopped; ++i) {
            const DosNameTable::Entry* te = &names[i];
            const std::string& host = te->host;
            struct stat st {};
            bool haveStat = false;
            const Kind kind = KindOf(dirFd, host, types[i], st, haveStat);
            const WalkStep step = visit(DosNameEntry{dosDir, te->dos, kind != Kind::File});
            if (step == WalkStep::Stop) {
                stopped = true;
                return;
            }
            if (kind != Kind::Directory || step == WalkStep::SkipDir || depth >= kMaxDepth) continue;
            const int sub = openat(dirFd, host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub < 0) continue;  // unreadable: passed over
            if ((haveStat || fstat(sub, &st) == 0) && st.st_dev == dev) Walk(sub, dev, dosDir + te->dos + "\\", depth + 1);
            close(sub);
        }
    }
};

}  // namespace

int WalkDosNames(const Dos& dos, std::string_view dir, const std::function<WalkStep(const DosNameEntry&)>& visit) {
    std::string dosDir = dos.ExpandPath(dir);
    const std::optional<std::string> host = dos.HostPath(dosDir);
    if (!host) return kDosPathNotFound;
    const int fd = open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return kDosPathNotFound;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return kDosPathNotFound;
    }
    if (dosDir.empty() || dosDir.back() != '\\') dosDir += '\\';
    Walker w{visit};
    w.Walk(fd, st.st_dev, dosDir, 0);
    close(fd);
    return kDosOk;
}

}  // namespace wyn
