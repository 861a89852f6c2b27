/*
 * Creates nameless scratch files in a host directory and reads and writes them at explicit
 * offsets, looping until short transfers finish. No directory entry remains, so the file is gone
 * once its descriptor closes. HostTempDir picks the directory.
 */
#include "platform/mem/temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/environment.h"

namespace wyn {

std::optional<TempFile> TempFile::Create(const std::string& hostDir, DosCode* errorOut) {
    int fd = -1;
#ifdef O_TMPFILE
    // O_TMPFILE opens an unnamed file in the directory; O_EXCL keeps it from being linked to a
    // name later.
    fd = ::open(hostDir.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
#endif
    if (fd < 0) {
        // File systems without O_TMPFILE: a fresh exclusive name, unlinked at once.
        std::string name = hostDir + "/wynswap.XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.c_str());
    }
    if (fd < 0) {
        // Creating in a folder that is not there: the path is what is missing.
        if (errorOut) *errorOut = errno == ENOENT ? kDosPathNotFound : DosCodeFromErrno(errno);
        return std::nullopt;
    }
    if (errorOut) *errorOut = kDosOk;
    return TempFile(fd);
}

DosCode TempFile::Read(uint64_t offset, void* dst, uint32_t length) const {
    auto* p = static_cast<char*>(dst);
    uint32_t got = 0;
    while (got < length) {
        const ssize_t r = ::pread(fd_.Get(), p + got, length - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return DosCodeFromErrno(errno);
        // With a 100-byte file, Read(90, dst, 20) copies 10 bytes into dst and then returns
        // kDosReadPastEnd.
        if (r == 0) return kDosReadPastEnd;
        got += static_cast<uint32_t>(r);
    }
    return kDosOk;
}

DosCode TempFile::Write(uint64_t offset, const void* src, uint32_t length, uint32_t& written) {
    const auto* p = static_cast<const char*>(src);
    // written counts the bytes done even when an error ends the loop.
    written = 0;
    while (written < length) {
        const ssize_t w = ::pwrite(fd_.Get(), p + written, length - written, static_cast<off_t>(offset + written));
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return DosCodeFromErrno(errno);
        if (w == 0) return kDosDiskWriteError;
        written += static_cast<uint32_t>(w);
    }
    return kDosOk;
}

uint64_t TempFile::Size() const {
    struct stat st {};
    if (::fstat(fd_.Get(), &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

std::string HostTempDir(const Environment& env) {
    // TMPDIR is used only when absolute and naming an existing directory; otherwise /tmp.
    if (std::optional<std::string> dir = env.Get("TMPDIR"); dir && !dir->empty() && (*dir)[0] == '/') {
        struct stat st {};
        if (::stat(dir->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return *dir;
    }
    return "/tmp";
}

}  // namespace wyn
