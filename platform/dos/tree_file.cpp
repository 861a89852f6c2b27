/*
 * Decides where a drive's tree cache file lives, and reads or writes it. TreeFileHostPath is the
 * step both I/O paths share: the file goes in the drive's root when this process can create files
 * there, else in the cache directory under a name built from the letter and a hash of the root.
 * Reading refuses links, non-regular files and files over a size limit, and it consults the fault
 * hooks before the open and each read. Writing creates missing directories and replaces the file
 * through ContentReplacement.
 */
#include "platform/dos/tree_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/dos/dos_replace_content.h"
#include "platform/fd_io.h"

namespace wyn {

namespace {

// A stable short name for a host root, so each mapping of a letter has its own file.
std::string RootTag(std::string_view root) {
    // The 64-bit result is printed as 16 hex digits, which needs 17 bytes with the terminator.
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (const char c : root) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

bool MakeDirs(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const size_t slash = dir.find_last_of('/');
    // Parents are made first, recursively; slash > 0 stops at the leading "/". EEXIST counts as
    // success, so a directory made meanwhile is accepted.
    if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::optional<std::string> TreeFileHostPath(const Dos& dos, char drive) {
    std::string root = dos.DriveRoot(drive);
    if (root.empty()) return std::nullopt;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // Write and search permission on the root mean a new file can be created there.
    if (access(root.c_str(), W_OK | X_OK) == 0) return (root == "/" ? "" : root) + "/" + std::string(kTreeFileName);
    const std::string& cache = dos.CacheDir();
    if (cache.empty()) return std::nullopt;
    return cache + "/TREEINFO." + std::string(1, drive) + "." + RootTag(root) + ".WYN";
}

DosCode ReadTreeFile(const Dos& dos, char drive, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    const std::optional<std::string> path = TreeFileHostPath(dos, drive);
    if (!path) return kDosFileNotFound;
    if (const int e = dos.Faults().Hit(DosCall::Open)) return DosCodeFromErrno(e);
    UniqueFd fd(open(path->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    // A symbolic link in place of the file is reported as a bad file rather than followed.
    if (fd.Get() < 0) return errno == ELOOP ? kDosBadFormat : DosCodeFromErrno(errno);
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) return DosCodeFromErrno(errno);
    // The size is checked before any read. bytes is sized from fstat and then cut to what was
    // actually read.
    if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > maxBytes) return kDosBadFormat;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        if (const int e = dos.Faults().Hit(DosCall::Read)) return DosCodeFromErrno(e);
        const ssize_t n = read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DosCodeFromErrno(errno);
        if (n == 0) break;  // cut while we read: what is there is judged by the caller
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return kDosOk;
}

DosCode WriteTreeFile(const Dos& dos, char drive, std::string_view bytes) {
    const std::optional<std::string> path = TreeFileHostPath(dos, drive);
    if (!path) return kDosPathNotFound;
    // Example: "/home/ann/TREEINFO.WYN" gives "/home/ann". For "/TREEINFO.WYN" the directory is
    // "", and nothing is created.
    const std::string dir = path->substr(0, path->find_last_of('/'));
    if (!dir.empty() && !MakeDirs(dir)) return kDosPathNotFound;
    ContentReplacement content(dos);
    if (const DosCode rc = content.Open(*path); rc != kDosOk) return rc;
    if (const DosCode rc = content.Write(bytes.data(), bytes.size()); rc != kDosOk) return rc;
    ContentReplacement::Finishing how;
    // The tree is no secret, but it names every directory: no wider than a listing needs.
    how.newMode = 0644;
    return content.Commit(how);
}

}  // namespace wyn
