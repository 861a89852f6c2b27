// The members of an archive in one shape, whatever its format: what the
// Archive panel, the archive viewer and the archiver commands take from the
// four directory readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fm/archive/archive_common.h"
#include "fm/archive/archive_kind.h"
#include "fm/archive/archive_source.h"

namespace wyn {

struct ArchiveMember {
    std::string storedName;  // the name as the archive stores it ("/" or "\" between directories)
    bool directory = false;  // a directory entry by its type field (ARJ); a name ending in a slash says so too
    uint8_t attr = 0;        // DOS attributes (ZIP: low byte of the external ones; LZH: its byte; ARJ: access mode)
    uint32_t time = 0;       // packed DOS date (high word) and time (low word)
    int64_t size = 0;        // uncompressed
    int64_t compressedSize = 0;
    // The packing method as the viewer names it: the ARC or ZIP table name, the ARJ
    // method number, or LZH's five method characters.
    std::string method;
    std::optional<std::string> description;  // ZIP entry comment, ARJ member comment

    // The stored name with every "/" turned into "\".
    std::string DosPath() const;
};

// Every member in archive order (for ARJ without the archive's main header).
// *status (when given) tells how the walk over the headers ended.
std::vector<ArchiveMember> ReadArchiveMembers(ArchiveFormat format, ArchiveSource& src,
                                              ArchiveReadStatus* status = nullptr);

// A ZIP archive whose central directory could not be read whole: cut short
// before it or inside it, or with a damaged header.
bool ZipDirectoryDamaged(ArchiveFormat format, ArchiveReadStatus status);

}  // namespace wyn
