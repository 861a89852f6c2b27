#include "platform/dos/dos_safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"

namespace wyn {

namespace {

using Pieces = std::span<const std::string_view>;

size_t TotalSize(Pieces pieces) {
    size_t n = 0;
    for (std::string_view p : pieces) n += p.size();
    return n;
}

int WriteAll(DosFile& f, Pieces pieces) {
    for (std::string_view p : pieces)
        if (const int rc = f.Write(p.data(), p.size()); rc != kDosOk) return rc;
    return kDosOk;
}

// Copies every extended attribute the old file has that the new one can take
// (security and system names may be refused; they are not ours to force).
void CopyExtendedAttributes(const std::string& fromHost, int toFd) {
    const ssize_t listSize = listxattr(fromHost.c_str(), nullptr, 0);
    if (listSize <= 0) return;
    std::vector<char> names(static_cast<size_t>(listSize));
    const ssize_t got = listxattr(fromHost.c_str(), names.data(), names.size());
    if (got <= 0) return;
    for (size_t at = 0; at < static_cast<size_t>(got);) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        const ssize_t vs = getxattr(fromHost.c_str(), name.c_str(), nullptr, 0);
        if (vs < 0) continue;
        std::vector<char> value(static_cast<size_t>(vs));
        const ssize_t vg = getxattr(fromHost.c_str(), name.c_str(), value.data(), value.size());
        if (vg < 0) continue;
        (void)fsetxattr(toFd, name.c_str(), value.data(), static_cast<size_t>(vg), 0);
    }
}

// The folder part of a DOS path, with its trailing backslash.
std::string FolderOf(std::string_view expanded) {
    const size_t slash = expanded.find_last_of('\\');
    return std::string(expanded.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
}

int WriteInPlace(const Dos& dos, const std::string& path, Pieces bytes) {
    const size_t total = TotalSize(bytes);
    DosFile f;
    if (const int rc = dos.Open(path, DosOpenMode::Write, f); rc != kDosOk) return rc;
    // Claiming the room first means a full disk is found before the old content is touched.
    const int64_t oldSize = f.Size();
    if (static_cast<int64_t>(total) > oldSize) {
        const int err = posix_fallocate(f.fd(), 0, static_cast<off_t>(total));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            // A claim that got part of the way only ever added bytes past the old end.
            if (ftruncate(f.fd(), oldSize) != 0) return kDosDiskWriteError;
            return DosCodeFromErrno(err);
        }
    }
    int rc = f.Seek(0, DosSeek::Begin);
    if (rc == kDosOk) rc = WriteAll(f, bytes);
    if (rc == kDosOk) rc = f.Truncate();
    if (rc == kDosOk) rc = f.Flush();
    const int closeRc = f.Close();
    return rc != kDosOk ? rc : closeRc;
}

enum class TempResult { Written, UseInPlace, Failed };

TempResult WriteBeside(const Dos& dos, const std::string& path, const std::optional<struct stat>& old,
                       const std::string& oldHost, Pieces bytes, int& rc) {
    const std::string folder = FolderOf(path);
    DosFile f;
    std::string temp;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, "~WE%05X.TMP",
                      (static_cast<unsigned>(getpid()) * 131u + counter++ * 7919u) & 0xFFFFFu);
        temp = folder + name;
        rc = dos.CreateNew(temp, 0, f);
        if (rc != kDosFileExists) break;
    }
    if (rc != kDosOk) {
        // A folder that takes no new files can still have its file rewritten.
        return old && rc == kDosAccessDenied ? TempResult::UseInPlace : TempResult::Failed;
    }
    auto fail = [&](int code) {
        IgnoreError(f.Close());         // our own temporary file, removed next
        IgnoreError(dos.Delete(temp));  // rc already says what went wrong
        rc = code;
        return TempResult::Failed;
    };
    if (old) {
        if (fchmod(f.fd(), old->st_mode & 07777) != 0) return fail(DosCodeFromErrno(errno));
        if (fchown(f.fd(), old->st_uid, old->st_gid) != 0) {
            struct stat now {};
            if (fstat(f.fd(), &now) != 0 || now.st_uid != old->st_uid || now.st_gid != old->st_gid) {
                // Replacing the file would hand it to another owner: write through it instead.
                IgnoreError(f.Close());         // nothing was written to it yet
                IgnoreError(dos.Delete(temp));  // an empty temporary file at worst
                return TempResult::UseInPlace;
            }
        }
        CopyExtendedAttributes(oldHost, f.fd());
    }
    rc = WriteAll(f, bytes);
    if (rc == kDosOk) rc = f.Flush();
    if (rc != kDosOk) return fail(rc);
    if (const int closeRc = f.Close(); closeRc != kDosOk) return fail(closeRc);
    if (const int renameRc = ReplaceFile(dos, temp, path); renameRc != kDosOk) return fail(renameRc);
    return TempResult::Written;
}

}  // namespace

int WriteWholeFile(const Dos& dos, std::string_view dosPath, Pieces bytes) {
    const std::string path = dos.ExpandPath(dosPath);
    const std::optional<std::string> host = dos.HostPath(path);
    if (!host) return kDosPathNotFound;
    struct stat link {};
    std::optional<struct stat> old;
    uint8_t attr = 0;
    if (lstat(host->c_str(), &link) == 0) {
        struct stat st {};
        if (stat(host->c_str(), &st) != 0) return DosCodeFromErrno(errno);
        if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
        if (const int rc = dos.GetAttr(path, attr); rc != kDosOk) return rc;
        if (attr & kAttrReadOnly) return kDosAccessDenied;
        old = st;
        if (S_ISLNK(link.st_mode) || st.st_nlink > 1) return WriteInPlace(dos, path, bytes);
    }
    int rc = kDosOk;
    switch (WriteBeside(dos, path, old, *host, bytes, rc)) {
        case TempResult::Written: break;
        case TempResult::UseInPlace: return WriteInPlace(dos, path, bytes);
        case TempResult::Failed: return rc;
    }
    // The new content is due for backup, whatever the old file's archive bit said.
    uint8_t now = 0;
    if (old && dos.GetAttr(path, now) == kDosOk && !(now & kAttrArchive))
        (void)dos.SetAttr(path, static_cast<uint8_t>(now | kAttrArchive));
    return kDosOk;
}

}  // namespace wyn
