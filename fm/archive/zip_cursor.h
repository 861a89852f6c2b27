// A cursor over the central directory of a ZIP file, for the QuickView panel,
// which shows member names and ratios while the cursor moves in the other panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fm/archive/archive_source.h"
#include "fm/archive/zip_directory.h"

namespace wyn {

// A ZIP file and a read position in it.
struct ZipCursor {
    explicit ZipCursor(ArchiveSource& s) : src(s) {}
    ArchiveSource& src;
    uint64_t position = 0;
};

// One central header: the 46 fixed bytes and one block with name, extra field and comment.
struct ZipCentralHeader {
    ZipCentralFixed fixed;
    std::vector<uint8_t> block;
};

// Walks the local headers from offset 0 to the first central header and leaves
// the cursor on it. Returns its position, or 0 when it cannot be found (an I/O
// error, a short read, a wrong signature, a next header beyond the end of the
// file). When the walk meets a local header without sizes, the end record
// locates the central directory instead.
uint32_t FindZipCentralDirectory(ZipCursor& cursor);

// Reads the central header at the cursor and moves past it. False on a short
// read, an I/O error or a wrong signature (the cursor then stays where it was).
bool ReadZipCentralHeader(ZipCursor& cursor, ZipCentralHeader& out);

// The member name: the first name-length bytes of the block.
std::string ZipCentralName(const ZipCentralHeader& header);

}  // namespace wyn
