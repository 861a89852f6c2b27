#include "platform/dos/dos_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/dos_dir_cache.h"

namespace wyn {

DosCode ReplaceFile(const Dos& dos, std::string_view from, std::string_view to) {
    const std::optional<std::string> src = dos.HostPath(from);
    const std::optional<std::string> dst = dos.HostPath(to);
    if (!src || !dst) return kDosPathNotFound;
    if (const int e = dos.Faults().Hit(DosCall::Rename)) return DosCodeFromErrno(e);
    const auto parent = [](const std::string& p) { return p.substr(0, std::max<size_t>(p.find_last_of('/'), 1)); };
    const auto base = [](const std::string& p) { return p.substr(p.find_last_of('/') + 1); };
    const bool oneDir = parent(*src) == parent(*dst);
    const DosDirMark fromDir = DosDirCache::Mark(parent(*src));
    const DosDirMark toDir = oneDir ? DosDirMark{} : DosDirCache::Mark(parent(*dst));
    if (std::rename(src->c_str(), dst->c_str()) != 0) return DosCodeFromErrno(errno);
    // The rename itself reaches the disk too: after a power cut the name holds
    // the new file, not the old one nor (on some file systems) nothing.
    if (const int dir = open(parent(*dst).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        (void)fsync(dir);  // best effort: the content itself is safe either way
        close(dir);
    }
    if (oneDir) {
        dos.NameCache().Changed(fromDir, base(*src), base(*dst));
    } else {
        dos.NameCache().Changed(fromDir, base(*src), {});
        dos.NameCache().Changed(toDir, {}, base(*dst));
    }
    return kDosOk;
}

}  // namespace wyn
