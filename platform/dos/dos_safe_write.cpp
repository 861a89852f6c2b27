#include "platform/dos/dos_safe_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"
#include "platform/mem/temp_file.h"

namespace wyn {

// What is known of the file to be replaced before its new content is written.
struct OldFile {
    std::string path;              // expanded DOS path
    std::string host;              // its host path
    std::optional<struct stat> st; // none: there is no such file yet
    bool shared = false;           // other names see it (a link, or several hard links)
};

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

// Writes total bytes through the file's own name: body puts them at its start.
int WriteInPlace(const Dos& dos, const std::string& path, uint64_t total, const std::function<int(DosFile&)>& body) {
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
    if (rc == kDosOk) rc = body(f);
    if (rc == kDosOk) rc = f.Truncate();
    if (rc == kDosOk) rc = f.Flush();
    const int closeRc = f.Close();
    return rc != kDosOk ? rc : closeRc;
}

int WriteInPlace(const Dos& dos, const std::string& path, Pieces bytes) {
    return WriteInPlace(dos, path, TotalSize(bytes), [bytes](DosFile& f) { return WriteAll(f, bytes); });
}

enum class TempResult { Written, UseInPlace, Failed };

// Looks at the file a new content is for. Returns a DOS code: something that is
// not a regular file, or is read-only, is never replaced.
int LookAtOldFile(const Dos& dos, std::string_view dosPath, OldFile& out) {
    out.path = dos.ExpandPath(dosPath);
    const std::optional<std::string> host = dos.HostPath(out.path);
    if (!host) return kDosPathNotFound;
    out.host = *host;
    struct stat link {};
    if (lstat(out.host.c_str(), &link) != 0) return kDosOk;
    struct stat st {};
    if (stat(out.host.c_str(), &st) != 0) return DosCodeFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return kDosAccessDenied;
    uint8_t attr = 0;
    if (const int rc = dos.GetAttr(out.path, attr); rc != kDosOk) return rc;
    if (attr & kAttrReadOnly) return kDosAccessDenied;
    out.st = st;
    out.shared = S_ISLNK(link.st_mode) || st.st_nlink > 1;
    return kDosOk;
}

// A new file beside the old one, with its permission bits, owner and extended
// attributes, under a fresh name. UseInPlace when it could not keep the owner or
// the folder takes no new files.
TempResult CreateBeside(const Dos& dos, const OldFile& old, DosFile& f, std::string& temp, int& rc) {
    const std::string folder = FolderOf(old.path);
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
        return old.st && rc == kDosAccessDenied ? TempResult::UseInPlace : TempResult::Failed;
    }
    if (old.st) {
        if (fchmod(f.fd(), old.st->st_mode & 07777) != 0) {
            rc = DosCodeFromErrno(errno);
            IgnoreError(f.Close());         // our own empty temporary file, removed next
            IgnoreError(dos.Delete(temp));  // rc already says what went wrong
            return TempResult::Failed;
        }
        if (fchown(f.fd(), old.st->st_uid, old.st->st_gid) != 0) {
            struct stat now {};
            if (fstat(f.fd(), &now) != 0 || now.st_uid != old.st->st_uid || now.st_gid != old.st->st_gid) {
                // Replacing the file would hand it to another owner: write through it instead.
                IgnoreError(f.Close());         // nothing was written to it yet
                IgnoreError(dos.Delete(temp));  // an empty temporary file at worst
                return TempResult::UseInPlace;
            }
        }
        CopyExtendedAttributes(old.host, f.fd());
    }
    return TempResult::Written;
}

// Flushes and closes the completed temporary file and renames it over the old one;
// on any failure the temporary file goes and the old one stays.
int PutInPlace(const Dos& dos, DosFile& f, const std::string& temp, const std::string& path) {
    int rc = f.Flush();
    const int closeRc = f.Close();
    if (rc == kDosOk) rc = closeRc;
    if (rc == kDosOk) rc = ReplaceFile(dos, temp, path);
    if (rc != kDosOk) IgnoreError(dos.Delete(temp));  // our own copy; rc says what went wrong
    return rc;
}

// The new content is due for backup, whatever the old file's archive bit said.
void MarkForBackup(const Dos& dos, const OldFile& old) {
    uint8_t now = 0;
    if (old.st && dos.GetAttr(old.path, now) == kDosOk && !(now & kAttrArchive))
        IgnoreError(dos.SetAttr(old.path, static_cast<uint8_t>(now | kAttrArchive)));  // the content is safe
}

}  // namespace

int WriteWholeFile(const Dos& dos, std::string_view dosPath, Pieces bytes) {
    OldFile old;
    if (const int rc = LookAtOldFile(dos, dosPath, old); rc != kDosOk) return rc;
    if (old.shared) return WriteInPlace(dos, old.path, bytes);
    DosFile f;
    std::string temp;
    int rc = kDosOk;
    switch (CreateBeside(dos, old, f, temp, rc)) {
        case TempResult::Written: break;
        case TempResult::UseInPlace: return WriteInPlace(dos, old.path, bytes);
        case TempResult::Failed: return rc;
    }
    rc = WriteAll(f, bytes);
    if (rc != kDosOk) {
        IgnoreError(f.Close());         // our own temporary file, removed next
        IgnoreError(dos.Delete(temp));  // rc already says what went wrong
        return rc;
    }
    if (rc = PutInPlace(dos, f, temp, old.path); rc != kDosOk) return rc;
    MarkForBackup(dos, old);
    return kDosOk;
}

ReplacingFile::ReplacingFile() = default;
ReplacingFile::~ReplacingFile() { Discard(); }

int ReplacingFile::Open(const Dos& dos, std::string_view dosPath, const std::string& spoolDir) {
    Discard();
    dos_ = &dos;
    auto old = std::make_unique<OldFile>();
    if (const int rc = LookAtOldFile(dos, dosPath, *old); rc != kDosOk) return rc;
    int rc = kDosOk;
    if (!old->shared) {
        switch (CreateBeside(dos, *old, file_, temp_, rc)) {
            case TempResult::Written: old_ = std::move(old); return kDosOk;
            case TempResult::UseInPlace: break;
            case TempResult::Failed: return rc;
        }
    }
    // Written through the old name at the end: the content waits in a scratch file till then.
    std::optional<TempFile> spool = TempFile::Create(spoolDir, &rc);
    if (!spool) return rc;
    spool_ = std::make_unique<TempFile>(std::move(*spool));
    old_ = std::move(old);
    return kDosOk;
}

int ReplacingFile::Write(const void* data, size_t n) {
    if (!old_) return kDosInvalidHandle;
    if (!spool_) return file_.Write(data, n);
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(n, 1u << 30));
        uint32_t written = 0;
        const int rc = spool_->Write(spooled_, p, piece, written);
        spooled_ += written;
        if (rc != 0) return rc;  // 101 is the disk-full code here too
        p += piece;
        n -= piece;
    }
    return kDosOk;
}

int ReplacingFile::Commit() {
    if (!old_) return kDosInvalidHandle;
    int rc = kDosOk;
    if (!spool_) {
        rc = PutInPlace(*dos_, file_, temp_, old_->path);
        temp_.clear();  // renamed, or removed by the failure
    } else {
        rc = WriteInPlace(*dos_, old_->path, spooled_, [this](DosFile& f) -> int {
            std::vector<char> buf(1 << 16);
            for (uint64_t at = 0; at < spooled_;) {
                const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(buf.size(), spooled_ - at));
                if (const int r = spool_->Read(at, buf.data(), n); r != 0) return r;  // 100: the scratch file came up short
                if (const int w = f.Write(buf.data(), n); w != kDosOk) return w;
                at += n;
            }
            return kDosOk;
        });
    }
    if (rc == kDosOk) MarkForBackup(*dos_, *old_);
    Discard();
    return rc;
}

void ReplacingFile::Discard() {
    if (file_.IsOpen()) IgnoreError(file_.Close());   // the unfinished copy, removed next
    if (!temp_.empty() && dos_) IgnoreError(dos_->Delete(temp_));  // only ever our own file
    temp_.clear();
    spool_.reset();
    spooled_ = 0;
    old_.reset();
}

}  // namespace wyn
