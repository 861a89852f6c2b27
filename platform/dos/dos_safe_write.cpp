#include "platform/dos/dos_safe_write.h"

#include <sys/stat.h>

#include <cerrno>

#include <optional>
#include <string>

#include "platform/dos/dos_attr.h"
#include "platform/dos/drive_map.h"

namespace wyn {

namespace {

// The host file a DOS path names. Returns a DOS code: a read-only file is never
// rewritten (what is not a regular file the replacement itself refuses).
DosCode LookAtOldFile(const Dos& dos, std::string_view dosPath, std::string& host) {
    const std::string path = dos.ExpandPath(dosPath);
    ClearHostError();
    const std::optional<std::string> found = dos.HostPath(path);
    if (!found) {
        // A directory on the way that could not be read for another reason than
        // being missing (out of descriptors, say) is reported as that.
        const int err = LastHostError();
        return err == 0 || err == ENOENT || err == ENOTDIR ? kDosPathNotFound : DosCodeFromErrno(err);
    }
    host = *found;
    struct stat st {};
    if (lstat(host.c_str(), &st) != 0) return kDosOk;  // a new file
    uint8_t attr = 0;
    if (stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (const DosCode rc = dos.GetAttr(path, attr); rc != kDosOk) return rc;
        if (attr & kAttrReadOnly) return kDosAccessDenied;
    }
    return kDosOk;
}

// The new content is due for backup, whatever the old file's archive bit said.
ContentReplacement::Finishing ForBackup(const Dos& dos, const ContentReplacement& content, std::string hostName) {
    ContentReplacement::Finishing how;
    how.durable = true;
    if (content.Replaces()) {
        how.touch = [&dos, name = std::move(hostName)](int fd) -> DosCode {
            struct stat st {};
            if (fstat(fd, &st) != 0) return kDosOk;  // the content is safe; only a bit is missing
            const uint8_t attr = ReadDosAttrFd(fd, name, st, dos.UsesExtendedAttributes());
            if (!(attr & kAttrArchive))
                IgnoreError(WriteDosAttrFd(fd, name, static_cast<uint8_t>(attr | kAttrArchive),
                                           dos.UsesExtendedAttributes()));  // as above
            return kDosOk;
        };
    }
    return how;
}

}  // namespace

DosCode WriteWholeFile(const Dos& dos, std::string_view dosPath, std::span<const std::string_view> pieces) {
    std::string host;
    if (const DosCode rc = LookAtOldFile(dos, dosPath, host); rc != kDosOk) return rc;
    ContentReplacement content(dos);
    if (const DosCode rc = content.Open(host); rc != kDosOk) return rc;
    for (std::string_view p : pieces)
        if (const DosCode rc = content.Write(p.data(), p.size()); rc != kDosOk) return rc;
    return content.Commit(ForBackup(dos, content, HostBaseName(host)));
}

DosCode WriteWholeHostFile(const std::string& hostPath, std::string_view bytes, mode_t newMode, bool durable) {
    // The folder as a drive of its own: the replacement acts through the DOS layer's rules.
    const std::string dir = HostParent(hostPath);
    const Dos dos({{'C', dir}}, dir);
    ContentReplacement content(dos);
    if (const DosCode rc = content.Open(hostPath); rc != kDosOk) return rc;
    if (const DosCode rc = content.Write(bytes.data(), bytes.size()); rc != kDosOk) return rc;
    ContentReplacement::Finishing how;
    how.newMode = newMode;
    how.exactMode = true;
    how.durable = durable;
    return content.Commit(how);
}

DosCode ReplacingFile::Open(const Dos& dos, std::string_view dosPath, const std::string& spoolDir) {
    Discard();
    std::string host;
    if (const DosCode rc = LookAtOldFile(dos, dosPath, host); rc != kDosOk) return rc;
    dos_ = &dos;
    hostName_ = HostBaseName(host);
    content_.emplace(dos);
    const DosCode rc = content_->Open(host, spoolDir);
    if (rc != kDosOk) content_.reset();
    return rc;
}

DosCode ReplacingFile::Write(const void* data, size_t n) {
    if (!IsOpen()) return kDosInvalidHandle;
    return content_->Write(data, n);
}

DosCode ReplacingFile::Commit() {
    if (!IsOpen()) return kDosInvalidHandle;
    const DosCode rc = content_->Commit(ForBackup(*dos_, *content_, hostName_));
    Discard();
    return rc;
}

void ReplacingFile::Discard() { content_.reset(); }

}  // namespace wyn
