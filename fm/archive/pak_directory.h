// The directory of an ARC/PAK archive: one record per member header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fm/archive/archive_common.h"

namespace wyn {

// One ARC/PAK member header (29 bytes, 25 for method 1) and what is decoded from it.
struct PakEntry {
    // As stored.
    uint8_t marker = 0x1A;          // 0
    uint8_t method = 0;             // 1
    std::string name;               // 2: up to the first NUL, at most 13 characters
    uint32_t compressedSize = 0;    // 15
    uint16_t date = 0;              // 19
    uint16_t time = 0;              // 21
    uint16_t crc = 0;               // 23
    uint32_t uncompressedSize = 0;  // 25; method 1 lacks it and gets the compressed size
    // Decoded.
    UnpackedDateTime stamp;
};

struct PakDirectory {
    std::vector<PakEntry> entries;
    ArchiveReadStatus status = ArchiveReadStatus::Ok;
};

inline constexpr size_t kPakHeaderWindow = 64;

// Lists the members in archive order, from where ArchiveStartOffset puts the
// archive. A first header without the 0x1A marker gives NotArchive (the caller
// then writes NotPakFileLine) and no members.
PakDirectory ReadPakDirectory(ArchiveSource& src);

}  // namespace wyn
