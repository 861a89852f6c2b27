#include "fm/archive/member_data.h"

#include <cerrno>
#include <string>
#include <vector>

#include "fm/archive/host_archive_reader.h"
#include "platform/dos/dos.h"
#include "platform/fd_io.h"

namespace wyn {

bool CanUnpackMembers(ArchiveKind kind) {
    switch (FormatOfKind(kind)) {
        case ArchiveFormat::Host:
        case ArchiveFormat::Zip:
        case ArchiveFormat::Lzh: return true;
        default: return false;
    }
}

DosCode UnpackMember(ArchiveSource& src, std::string_view storedName, int fd, const std::function<bool()>& stop,
                 bool* stopped) {
    if (stopped) *stopped = false;
    HostArchiveReader reader;
    if (!reader.Open(src)) return kDosBadFormat;
    HostArchiveEntry entry;
    for (;;) {
        const HostArchiveStep step = reader.Next(entry);
        if (step == HostArchiveStep::End) return kDosFileNotFound;
        if (step == HostArchiveStep::Damaged) return kDosBadFormat;
        if (entry.name == storedName) break;
    }
    if (entry.type != HostArchiveEntry::Type::File) return kDosFileNotFound;
    std::vector<char> block(1 << 20);
    for (;;) {
        if (stop && stop()) {
            if (stopped) *stopped = true;
            return kDosOk;
        }
        const int64_t got = reader.ReadData(block.data(), block.size());
        if (got < 0) return kDosBadFormat;
        if (got == 0) return kDosOk;
        if (const int err = WriteAll(fd, std::string_view(block.data(), static_cast<size_t>(got))); err != 0)
            return DosCodeFromErrno(err);
    }
}

}  // namespace wyn
