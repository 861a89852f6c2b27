/*
 * Walks ARC/PAK member headers from the archive's start. It reads a kPakHeaderWindow window at
 * each header, decodes it into a PakEntry and steps past the member's compressed data to the next
 * header. The walk ends at the end header (method 0) or at the first failed read or bad header,
 * which sets status; entries read before then are kept.
 */
#include "fm/archive/pak_directory.h"

#include "fm/archive/archive_bytes.h"

namespace wyn {

using archive_bytes::Le16;
using archive_bytes::Le32;

PakDirectory ReadPakDirectory(ArchiveSource& src) {
    PakDirectory dir;
    uint64_t pos = ArchiveStartOffset(src, ArchiveFormat::Arc);
    std::vector<uint8_t> b;
    for (bool first = true;; first = false) {
        if (!ReadWindow(src, pos, kPakHeaderWindow, b)) {
            dir.status = ArchiveReadStatus::IoError;
            break;
        }
        // Only the first header can give NotArchive, an empty file included; a missing marker
        // later is Corrupt.
        if (first && (b.empty() || b[0] != 0x1A)) {
            dir.status = ArchiveReadStatus::NotArchive;
            break;
        }
        if (b.size() < 2) {
            dir.status = ArchiveReadStatus::Truncated;
            break;
        }
        // Checked before the marker.
        if (b[1] == 0) break;  // the end-of-archive header, whatever its first byte
        if (b[0] != 0x1A) {
            dir.status = ArchiveReadStatus::Corrupt;
            break;
        }
        // Method 1 headers lack the 4-byte uncompressed size.
        const size_t headerLength = b[1] == 1 ? 25 : 29;
        if (b.size() < headerLength) {
            dir.status = ArchiveReadStatus::Truncated;
            break;
        }
        PakEntry e;
        e.marker = b[0];
        e.method = b[1];
        // The name covers bytes 2 to 14: at most 13 characters, cut at the first NUL.
        for (size_t i = 2; i < 15 && b[i] != 0; ++i) e.name.push_back(static_cast<char>(b[i]));
        e.compressedSize = Le32(&b[15]);
        e.date = Le16(&b[19]);
        e.time = Le16(&b[21]);
        e.crc = Le16(&b[23]);
        e.uncompressedSize = e.method == 1 ? e.compressedSize : Le32(&b[25]);
        e.stamp = UnpackDosDateTime(e.date, e.time);
        // Example: a 29-byte header with 1000 compressed bytes puts the next header at pos + 1029.
        pos += headerLength + e.compressedSize;
        dir.entries.push_back(std::move(e));
    }
    return dir;
}

}  // namespace wyn
