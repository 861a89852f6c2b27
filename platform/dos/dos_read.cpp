/*
 * Reads a file through the DOS layer in 64 KiB chunks. It gives up on any open or read failure, or
 * once the bytes pass limit. A short read ends it.
 */
#include "platform/dos/dos_read.h"

#include "platform/dos/dos.h"

namespace wyn {

std::optional<std::string> ReadWholeDosFile(const Dos& dos, std::string_view path, size_t limit) {
    DosFile f;
    if (dos.Open(path, DosOpenMode::Read, f) != kDosOk) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        size_t got = 0;
        if (f.Read(buf, sizeof buf, got) != kDosOk) return std::nullopt;
        out.append(buf, got);
        if (out.size() > limit) return std::nullopt;
        if (got < sizeof buf) return out;
    }
}

}  // namespace wyn
