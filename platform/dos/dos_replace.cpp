#include "platform/dos/dos_replace.h"

#include <cerrno>
#include <cstdio>

#include "platform/dos/dos.h"

namespace wyn {

int ReplaceFile(const Dos& dos, std::string_view from, std::string_view to) {
    const std::optional<std::string> src = dos.HostPath(from);
    const std::optional<std::string> dst = dos.HostPath(to);
    if (!src || !dst) return kDosPathNotFound;
    if (const int e = dos.Faults().Hit(DosCall::Rename)) return DosCodeFromErrno(e);
    if (std::rename(src->c_str(), dst->c_str()) != 0) return DosCodeFromErrno(errno);
    return kDosOk;
}

}  // namespace wyn
