// The directory of an LZH archive: header levels 0, 1 and 2.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fm/archive/archive_common.h"

namespace wyn {

// One LZH member. Levels 0 and 1 store the first 22 bytes below at these offsets;
// a level-2 header keeps the same fields elsewhere and is decoded into them.
struct LzhEntry {
    // As stored (levels 0 and 1).
    uint16_t headerSize = 0;              // 0: bytes after the first two (level 2: the whole header, 16-bit)
    uint8_t checksum = 0;                 // 1 (level 2: none)
    std::array<char, 5> method{};         // 2: "-lh5-" and the like
    uint32_t compressedSize = 0;          // 7: level 1 counts its extended headers in it
    uint32_t uncompressedSize = 0;        // 11
    uint16_t dosTime = 0;                 // 15 (level 2: from the stored Unix time, local)
    uint16_t dosDate = 0;                 // 17
    uint8_t attribute = 0;                // 19 (levels 1, 2: the MS-DOS attribute extended header, if any)
    uint8_t level = 0;                    // 20
    uint8_t nameLength = 0;               // 21 (levels 1, 2: the length of name below, at most 255)
    // Decoded.
    // The stored name, which may hold a path. Levels 1 and 2 put the directory
    // (and level 2 the name) in extended headers: directory + "\" + file name.
    std::string name;
    uint16_t crc = 0;
    uint16_t attribute16 = 0;
    UnpackedDateTime stamp;

    std::string_view Method() const { return {method.data(), method.size()}; }
};

struct LzhDirectory {
    std::vector<LzhEntry> entries;
    ArchiveReadStatus status = ArchiveReadStatus::Ok;
};

inline constexpr size_t kLzhHeaderWindow = 320;

// Lists the members in archive order, from where ArchiveStartOffset puts the
// archive. The walk ends at a header size of 0, at a header without "-" at
// bytes 2 and 6, or at the end of the file (LZH archives need no end marker).
LzhDirectory ReadLzhDirectory(ArchiveSource& src);

}  // namespace wyn
