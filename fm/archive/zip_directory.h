// The directory of a ZIP archive, read from its central directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fm/archive/archive_common.h"

namespace wyn {

// The 46 fixed bytes of a central header, field by field at their offsets.
struct ZipCentralFixed {
    uint32_t signature = 0;           // 0: "PK" 1 2
    uint16_t versionMadeBy = 0;       // 4
    uint16_t versionNeeded = 0;       // 6
    uint16_t flags = 0;               // 8
    uint16_t method = 0;              // 10
    uint16_t time = 0;                // 12
    uint16_t date = 0;                // 14
    uint32_t crc32 = 0;               // 16
    uint32_t compressedSize = 0;      // 20
    uint32_t uncompressedSize = 0;    // 24
    uint16_t nameLength = 0;          // 28
    uint16_t extraLength = 0;         // 30
    uint16_t commentLength = 0;       // 32
    uint16_t diskNumber = 0;          // 34
    uint16_t internalAttributes = 0;  // 36
    uint32_t externalAttributes = 0;  // 38
    uint32_t localHeaderOffset = 0;   // 42

    static constexpr size_t kSize = 46;
    static ZipCentralFixed Decode(const uint8_t* p);
    // The DOS attribute byte (the low byte of the external attributes).
    uint8_t DosAttributes() const { return static_cast<uint8_t>(externalAttributes & 0xFF); }
};

struct ZipEntry : ZipCentralFixed {
    std::string name;     // all nameLength stored bytes; empty when there are none
    std::string extra;    // the extra field's bytes
    std::string comment;  // empty when absent or when it did not fit the header window
    UnpackedDateTime stamp;
};

struct ZipDirectory {
    std::vector<ZipEntry> entries;
    ArchiveReadStatus status = ArchiveReadStatus::Ok;
};

inline constexpr size_t kZipHeaderWindow = 440;

// Lists the central directory in archive order, from where ArchiveStartOffset
// puts the archive: local headers are stepped over by their sizes until the
// first central header. When a local header is not one (members written with a
// trailing data descriptor carry no sizes), the central directory is taken from
// the end record instead. Stops after maxEntries members (the rest unread, the
// status Ok) for a caller that shows only the first few.
ZipDirectory ReadZipDirectory(ArchiveSource& src, size_t maxEntries = SIZE_MAX);

// The first central header, located through the end-of-central-directory
// record at the end of the source; nullopt when there is none.
// An archive without members gives its end record's offset and sets *empty.
std::optional<uint64_t> FindZipCentralByEndRecord(ArchiveSource& src, uint64_t start, bool* empty);

}  // namespace wyn
