/*
 * Maps a launcher session, named by a 16-bit paragraph written as "ds:$XXXX", to a fixed-size
 * record file in a per-user runtime folder, and moves that record whole between the file and
 * memory. Open checks the folder, opens or exclusively creates the file relative to the folder's
 * descriptor, checks its owner, type and size, then loads it into data_. After that, Load and
 * Store transfer all bytes at offset 0 with pread/pwrite and retry short transfers. CreateFresh
 * probes paragraphs until one can be created. Companion files take the record's name plus a suffix
 * and live beside it.
 */
#include "platform/proc/session_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/dos/dos_safe_write.h"
#include "platform/environment.h"

namespace wyn {
namespace {

std::string SessionFileName(uint16_t paragraph) {
    char buf[16];
    // For 0x1A2B this gives "session-1A2B", 12 characters plus the terminator, which fits buf.
    std::snprintf(buf, sizeof buf, "session-%04X", static_cast<unsigned>(paragraph));
    return buf;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Lower-case digits are refused, so only the upper-case form SessionParameter writes parses
    // back.
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<uint16_t> ParseSessionParameter(std::string_view arg) {
    // With exactly four digits after the prefix, v can never exceed 0xFFFF, so the cast below
    // loses nothing; "ds:$1A2B" gives 1, 26, 418, then 6699 (0x1A2B).
    if (arg.size() != 8 || arg.substr(0, 4) != "ds:$") return std::nullopt;
    unsigned v = 0;
    for (char c : arg.substr(4)) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<unsigned>(d);
    }
    return static_cast<uint16_t>(v);
}

std::string SessionParameter(uint16_t paragraph) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "ds:$%04X", static_cast<unsigned>(paragraph));
    return buf;
}

DosCode OpenSessionDirectory(const Environment& env, UniqueFd& dirFd, std::string* pathOut) {
    dirFd.Reset();
    std::string path;
    const auto runtime = env.Get("XDG_RUNTIME_DIR");
    // An empty or relative XDG_RUNTIME_DIR is ignored in favour of /tmp/wyn-<euid>.
    if (runtime && !runtime->empty() && (*runtime)[0] == '/') {
        path = *runtime + "/wyn";
    } else {
        path = "/tmp/wyn-" + std::to_string(geteuid());
    }
    // An existing folder is accepted here because it is judged below through the opened
    // descriptor, not by path.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return DosCodeFromErrno(errno);
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // O_NOFOLLOW makes a symlink fail with ELOOP; a link or non-folder is reported as access
    // denied rather than as a raw error.
    if (!fd.Valid()) return errno == ELOOP || errno == ENOTDIR ? kDosAccessDenied : DosCodeFromErrno(errno);
    struct stat st {};
    // Someone else's folder (planted in /tmp) or one open to others is never used.
    if (fstat(fd.Get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        return kDosAccessDenied;
    dirFd = std::move(fd);
    if (pathOut) *pathOut = path;
    return kDosOk;
}

SessionFile::SessionFile(SessionFile&& o) noexcept { *this = std::move(o); }

SessionFile& SessionFile::operator=(SessionFile&& o) noexcept {
    if (this != &o) {
        Close();
        fd_ = std::move(o.fd_);
        // The array is copied, while the descriptor and folder name move; Close above first
        // releases this object's own descriptor.
        data_ = o.data_;
        paragraph_ = o.paragraph_;
        dir_ = std::move(o.dir_);
    }
    return *this;
}

SessionFile::~SessionFile() { Close(); }

void SessionFile::Close() { fd_.Reset(); }

DosCode SessionFile::Load() {
    if (!fd_.Valid()) return kDosInvalidHandle;
    // Reading into a separate buffer leaves data_ untouched on every failure path.
    std::array<uint8_t, kSessionRecordSize> fresh{};
    size_t got = 0;
    while (got < fresh.size()) {
        const ssize_t n = pread(fd_.Get(), fresh.data() + got, fresh.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return DosCodeFromErrno(errno);
        if (n == 0) return kDosBadFormat;  // cut short by someone else: no record any more
        got += static_cast<size_t>(n);
    }
    data_ = fresh;
    return kDosOk;
}

DosCode SessionFile::Store() {
    if (!fd_.Valid()) return kDosInvalidHandle;
    size_t done = 0;
    while (done < data_.size()) {
        const ssize_t n = pwrite(fd_.Get(), data_.data() + done, data_.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes is treated as an error so the loop cannot spin forever.
        if (n <= 0) return n < 0 ? DosCodeFromErrno(errno) : kDosDiskWriteError;
        done += static_cast<size_t>(n);
    }
    return kDosOk;
}

std::string SessionFile::FileName() const { return dir_ + "/" + SessionFileName(paragraph_); }

DosCode SessionFile::Remove() {
    if (dir_.empty()) return kDosFileNotFound;
    if (unlink(FileName().c_str()) != 0) return DosCodeFromErrno(errno);
    return kDosOk;
}

std::string SessionFile::CompanionName(std::string_view suffix) const { return FileName() + "." + std::string(suffix); }

DosCode SessionFile::WriteCompanion(std::string_view suffix, std::string_view bytes) const {
    if (dir_.empty()) return kDosPathNotFound;
    // Read back only after this run has ended: no need to wait for the disk.
    return WriteWholeHostFile(CompanionName(suffix), bytes, 0600, false);
}

std::optional<std::string> SessionFile::ReadCompanion(std::string_view suffix, size_t limit) const {
    if (dir_.empty()) return std::nullopt;
    // O_NONBLOCK keeps a FIFO placed under this name from blocking the open; the S_ISREG check
    // then refuses it.
    const UniqueFd fd(open(CompanionName(suffix).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) return std::nullopt;
    struct stat st {};
    std::optional<std::string> out;
    if (fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        static_cast<uint64_t>(st.st_size) <= limit) {
        std::string text;
        char buf[8192];
        ssize_t n;
        while ((n = read(fd.Get(), buf, sizeof buf)) > 0 && text.size() <= limit) text.append(buf, static_cast<size_t>(n));
        if (n == 0 && text.size() <= limit) out = std::move(text);
    }
    return out;
}

void SessionFile::RemoveCompanion(std::string_view suffix) const {
    if (!dir_.empty()) unlink(CompanionName(suffix).c_str());
}

DosCode SessionFile::Open(const Environment& env, uint16_t paragraph, bool create, SessionFile& out) {
    out.Close();
    UniqueFd dirFd;
    std::string dir;
    if (DosCode rc = OpenSessionDirectory(env, dirFd, &dir); rc != kDosOk) return rc;
    const std::string name = SessionFileName(paragraph);
    // O_EXCL makes an existing name fail with EEXIST, which CreateFresh uses to move on to the
    // next paragraph.
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (create ? O_CREAT | O_EXCL : 0);
    UniqueFd fd(openat(dirFd.Get(), name.c_str(), flags, 0600));
    // errno is saved before the folder descriptor is released, so later calls cannot overwrite it.
    const int openErr = errno;
    dirFd.Reset();
    if (!fd.Valid()) {
        if (openErr == EEXIST) return kDosFileExists;
        return openErr == ELOOP ? kDosAccessDenied : DosCodeFromErrno(openErr);
    }
    struct stat st {};
    DosCode code = kDosOk;
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        code = kDosAccessDenied;
    } else if (create) {
        // Extending the new, empty file gives a zero-filled record of exactly the required size.
        if (ftruncate(fd.Get(), static_cast<off_t>(kSessionRecordSize)) != 0) code = DosCodeFromErrno(errno);
    } else if (static_cast<size_t>(st.st_size) != kSessionRecordSize) {
        code = kDosBadFormat;  // not a session record: leave it alone
    }
    if (code != kDosOk) {
        fd.Reset();
        // Only a file this call created is unlinked; an existing record that fails the checks is
        // left in place.
        if (create) unlinkat(AT_FDCWD, (dir + "/" + name).c_str(), 0);
        return code;
    }
    out.fd_ = std::move(fd);
    if (code = out.Load(); code != kDosOk) {
        out.Close();
        if (create) unlinkat(AT_FDCWD, (dir + "/" + name).c_str(), 0);
        return code;
    }
    out.paragraph_ = paragraph;
    out.dir_ = dir;
    return kDosOk;
}

DosCode SessionFile::CreateFresh(const Environment& env, SessionFile& out) {
    // Spread the starting point so that several launchers rarely probe the same numbers.
    unsigned start = static_cast<unsigned>(getpid()) * 2654435761u;
    for (unsigned i = 0; i < 0xF000; ++i) {
        // Each of the 0xF000 paragraphs from 0x1000 to 0xFFFF is probed once: a remainder of 0
        // gives 0x1000, and 0xEFFF gives 0xFFFF.
        const auto paragraph = static_cast<uint16_t>(0x1000 + (start + i) % 0xF000);
        const DosCode rc = Open(env, paragraph, true, out);
        // Success and every error other than "already exists" end the search.
        if (rc != kDosFileExists) return rc;
    }
    return kDosTooManyOpenFiles;
}

}  // namespace wyn
