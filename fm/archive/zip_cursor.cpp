/*
 * Locates the first central header for the QuickView cursor by stepping over local headers from
 * offset 0, using their name, extra and compressed sizes. When a local header is missing, the end
 * record is used instead. Central headers are then read one at a time, with position moved past
 * each one's variable block, and ZipCentralName cuts the name out of that block.
 */
#include "fm/archive/zip_cursor.h"

#include <algorithm>
#include <optional>

#include "fm/archive/archive_bytes.h"

namespace wyn {

using archive_bytes::Le16;
using archive_bytes::Le32;

uint32_t FindZipCentralDirectory(ZipCursor& cursor) {
    ArchiveSource& src = cursor.src;
    const uint64_t size = src.Size();
    uint64_t pos = 0;
    uint8_t h[30] = {};
    int64_t got = 0;
    for (;;) {
        got = src.ReadAt(pos, h, sizeof h);
        if (got != 30 || Le32(h) != archive_bytes::kZipLocalSig) break;
        // 30 bytes plus name length (offset 26), extra length (28) and compressed size (18); e.g.
        // an 8-byte name and 100 data bytes lead to pos + 138.
        const uint64_t next = pos + 30 + Le16(h + 26) + Le16(h + 28) + Le32(h + 18);
        if (next > size) return 0;
        pos = next;
    }
    if (got < 0) return 0;
    if (got != 30 || Le32(h) != archive_bytes::kZipCentralSig) {
        // Members written with a trailing data descriptor store no sizes up front.
        if (got < 4 || Le32(h) == archive_bytes::kZipCentralSig) return 0;
        bool empty = false;
        const std::optional<uint64_t> central = FindZipCentralByEndRecord(src, 0, &empty);
        if (!central || empty) return 0;
        pos = *central;
    }
    // 0 is the failure value, so a central directory at offset 0 is reported as not found; offsets
    // past 32 bits do not fit the result.
    if (pos == 0 || pos > 0xFFFFFFFFu) return 0;
    cursor.position = pos;
    return static_cast<uint32_t>(pos);
}

bool ReadZipCentralHeader(ZipCursor& cursor, ZipCentralHeader& out) {
    uint8_t h[ZipCentralFixed::kSize] = {};
    if (cursor.src.ReadAt(cursor.position, h, sizeof h) != static_cast<int64_t>(sizeof h)) return false;
    if (Le32(h) != archive_bytes::kZipCentralSig) return false;
    ZipCentralHeader header;
    header.fixed = ZipCentralFixed::Decode(h);
    const size_t blockLength = size_t{header.fixed.nameLength} + header.fixed.extraLength + header.fixed.commentLength;
    if (!ReadWindow(cursor.src, cursor.position + sizeof h, blockLength, header.block) ||
        header.block.size() != blockLength) {
        return false;
    }
    // The cursor moves only once the whole header is read.
    cursor.position += sizeof h + blockLength;
    out = std::move(header);
    return true;
}

std::string ZipCentralName(const ZipCentralHeader& header) {
    // min keeps the copy inside block for a header that ReadZipCentralHeader did not fill.
    const size_t n = std::min<size_t>(header.fixed.nameLength, header.block.size());
    return std::string(reinterpret_cast<const char*>(header.block.data()), n);
}

}  // namespace wyn
