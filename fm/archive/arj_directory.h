// The directory of an ARJ archive: the main header, then one record per member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fm/archive/archive_common.h"

namespace wyn {

struct ArjEntry {
    // The fixed basic-header fields as stored.
    uint16_t headerId = 0;          // 0: 0xEA60
    uint16_t basicHeaderSize = 0;   // 2
    uint8_t firstHeaderSize = 0;    // 4
    uint8_t archiverVersion = 0;    // 5
    uint8_t minVersion = 0;         // 6
    uint8_t hostOs = 0;             // 7
    uint8_t arjFlags = 0;           // 8
    uint8_t method = 0;             // 9
    uint8_t fileType = 0;           // 10
    uint8_t reserved = 0;           // 11
    uint16_t dosTime = 0;           // 12 (host UNIX: from the stored Unix time, local)
    uint16_t dosDate = 0;           // 14 (host UNIX: likewise)
    uint32_t compressedSize = 0;    // 16
    uint32_t uncompressedSize = 0;  // 20
    uint32_t fileCrc = 0;           // 24
    uint16_t fileSpecPosition = 0;  // 28
    uint16_t accessMode = 0;        // 30
    uint16_t hostData = 0;          // 32
    // Decoded.
    uint8_t dosAttributes = 0;  // the access mode as DOS attributes (a Unix mode mapped for host UNIX)
    std::string name;
    std::string comment;  // raw bytes; kept only when at least 2 long
    UnpackedDateTime stamp;
    uint16_t nameLength = 0;
    uint16_t commentLength = 0;  // 0 when there is no comment
};

struct ArjDirectory {
    // entries[0] is the archive's main header (archive name and comment); members follow.
    std::vector<ArjEntry> entries;
    ArchiveReadStatus status = ArchiveReadStatus::Ok;
};

inline constexpr size_t kArjHeaderWindow = 440;
// The host OS of archives made by ARJ for Unix: the time field holds a Unix
// time and the access mode a Unix mode.
inline constexpr uint8_t kArjHostUnix = 2;
inline constexpr uint8_t kArjDirectoryType = 3;
// The largest basic header ARJ writes; a larger size is not a header.
inline constexpr size_t kArjMaxBasicHeader = 2600;

// Lists the main header and the members in archive order, from where
// ArchiveStartOffset puts the archive. A first header without the id gives
// NotArchive (the caller then writes NotArjFileLine) and no records.
// Extended headers after a basic header are stepped over.
ArjDirectory ReadArjDirectory(ArchiveSource& src);

}  // namespace wyn
