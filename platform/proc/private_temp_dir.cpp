/*
 * Makes a scratch folder, either by mkdtemp in the session folder or under a random DOS-style name
 * in a given parent, and keeps a descriptor on it. Files inside are opened level by level through
 * descriptors. Remove or the destructor empties the folder through that descriptor, then removes
 * it. For CreateIn, the parent's descriptor is kept too, so the folder is removed by its name in
 * that parent, not by its path.
 */
#include "platform/proc/private_temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name_walk.h"
#include "platform/proc/session_file.h"

namespace wyn {
namespace {

// Empties the folder open as dirFd, however deep it goes: files and links are
// unlinked, folders emptied (entered without following links) and then removed.
// What cannot be removed stays, in a folder that is the program's own.
void EmptyFolder(int dirFd) {
    IgnoreError(WalkHostFolder(
        dirFd,
        [](const DosNameEntry& e) {
            // Real folders are skipped here and removed by the last callback once they are empty,
            // so a link to a folder is unlinked, never entered.
            if (e.directory && !e.link) return WalkStep::Continue;
            IgnoreError(unlinkat(e.dirFd, std::string(e.hostName).c_str(), 0));  // what stays is left
            return WalkStep::Continue;
        },
        {}, [](int parentFd, std::string_view name) {
            IgnoreError(unlinkat(parentFd, std::string(name).c_str(), AT_REMOVEDIR));  // what stays is left
        }));  // a folder that cannot be listed is left as it is
}

}  // namespace

PrivateTempDir::~PrivateTempDir() { Remove(); }

DosCode PrivateTempDir::Create(const Environment& env) {
    // A second Create first removes the folder of the first one.
    Remove();
    std::string dir;
    {
        UniqueFd parent;  // only its checks are wanted
        if (const DosCode rc = OpenSessionDirectory(env, parent, &dir); rc != kDosOk) return rc;
    }
    // mkdtemp makes the folder new and open to its owner only.
    std::string name = dir + "/unpack-XXXXXX";
    if (!mkdtemp(name.data())) return DosCodeFromErrno(errno);
    // All later work goes through this descriptor, opened without following a link.
    UniqueFd fd(open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) {
        const int err = errno;
        rmdir(name.c_str());
        return DosCodeFromErrno(err);
    }
    path_ = name;
    dirFd_ = std::move(fd);
    return kDosOk;
}

DosCode PrivateTempDir::CreateIn(const std::string& parentHost) {
    Remove();
    UniqueFd parent(open(parentHost.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.Valid()) return DosCodeFromErrno(errno);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int tries = 0; tries < 100; ++tries) {
        char name[16];
        // "WYN" plus the low 20 bits as five hex digits: 0xA3F1C gives WYNA3F1C.TMP, eight
        // characters and a three-letter extension.
        std::snprintf(name, sizeof name, "WYN%05X.TMP", static_cast<unsigned>(random() & 0xFFFFF));
        if (mkdirat(parent.Get(), name, 0700) != 0) {
            // A name already taken means another try; after 100 taken names the result is
            // kDosAccessDenied.
            if (errno == EEXIST) continue;
            return DosCodeFromErrno(errno);
        }
        UniqueFd fd(openat(parent.Get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!fd.Valid()) {
            const int err = errno;
            unlinkat(parent.Get(), name, AT_REMOVEDIR);
            return DosCodeFromErrno(err);
        }
        path_ = parentHost + "/" + name;
        name_ = name;
        dirFd_ = std::move(fd);
        // The parent descriptor is kept so that Remove unlinks the folder by name in this very
        // parent.
        parentFd_ = std::move(parent);
        return kDosOk;
    }
    return kDosAccessDenied;
}

DosCode PrivateTempDir::OpenRegularFile(std::string_view relativePath, UniqueFd& out) const {
    out.Reset();
    if (!dirFd_.Valid() || relativePath.empty() || relativePath.front() == '/') return kDosFileNotFound;
    UniqueFd level;
    // at is the current level's descriptor; level owns it, so each level closes when the next one
    // replaces it.
    int at = dirFd_.Get();
    size_t start = 0;
    for (;;) {
        const size_t slash = relativePath.find('/', start);
        // "a/b/c" gives a and b as folders, then c as the file at the end.
        const std::string part(relativePath.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        // Empty parts (as in "a//b" or a trailing slash) and "." or ".." are refused, so the path
        // cannot climb out of the folder.
        if (part.empty() || part == "." || part == "..") return kDosAccessDenied;
        if (slash == std::string_view::npos) {
            // O_NONBLOCK: a FIFO put there must not hold the open.
            UniqueFd fd(openat(at, part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!fd.Valid()) {
                if (errno == ENOENT) return kDosFileNotFound;
                return errno == ELOOP ? kDosAccessDenied : DosCodeFromErrno(errno);
            }
            struct stat st {};
            if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return kDosAccessDenied;
            const int flags = fcntl(fd.Get(), F_GETFL);
            // Non-blocking was only for the open; the returned file is read normally.
            if (flags >= 0) fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK);
            out = std::move(fd);
            return kDosOk;
        }
        UniqueFd next(openat(at, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid()) {
            if (errno == ENOENT) return kDosFileNotFound;
            // ENOTDIR means a middle part is not a folder.
            return errno == ELOOP || errno == ENOTDIR ? kDosAccessDenied : DosCodeFromErrno(errno);
        }
        level = std::move(next);
        at = level.Get();
        start = slash + 1;
    }
}

void PrivateTempDir::Remove() {
    if (!dirFd_.Valid()) return;
    // The folder is emptied while its descriptor is still open, then closed and removed.
    EmptyFolder(dirFd_.Get());
    dirFd_.Reset();
    // A folder from Create has no parent descriptor and is removed by its path.
    if (parentFd_.Valid()) unlinkat(parentFd_.Get(), name_.c_str(), AT_REMOVEDIR);
    else rmdir(path_.c_str());
    parentFd_.Reset();
    path_.clear();
    name_.clear();
}

}  // namespace wyn
