#include "fm/archive/arj_directory.h"

#include <algorithm>

#include "fm/archive/archive_bytes.h"

namespace wyn {

using archive_bytes::Le16;
using archive_bytes::Le32;

namespace {

constexpr uint16_t kArjId = 0xEA60;
constexpr uint8_t kNul[1] = {0};

// Steps over the chain of extended headers that starts at pos with its 16-bit
// size (each: size, data, 4-byte CRC; a size of 0 ends the chain). Returns the
// position after the chain, or 0 when the file ends inside it.
uint64_t SkipExtendedHeaders(ArchiveSource& src, uint64_t pos) {
    const uint64_t size = src.Size();
    for (;;) {
        uint8_t s[2] = {};
        if (src.ReadAt(pos, s, 2) != 2) return 0;
        pos += 2;
        const uint16_t extSize = Le16(s);
        if (extSize == 0) return pos;
        pos += uint64_t{extSize} + 4;
        if (pos > size) return 0;
    }
}

// What DOS would show for a Unix file: read-only without the owner's write
// permission, a directory as one, any other file with its archive bit.
uint8_t UnixModeToDos(uint16_t mode, bool directory) {
    constexpr uint16_t kOwnerWrite = 0200;
    if (directory) return 0x10;
    return (mode & kOwnerWrite) ? 0x20 : 0x01;
}

}  // namespace

ArjDirectory ReadArjDirectory(ArchiveSource& src) {
    ArjDirectory dir;
    uint64_t pos = ArchiveStartOffset(src, ArchiveFormat::Arj);
    std::vector<uint8_t> b;
    size_t window = kArjHeaderWindow;
    for (bool first = true;; first = false) {
        if (!ReadWindow(src, pos, window, b)) {
            dir.status = ArchiveReadStatus::IoError;
            break;
        }
        if (b.size() < 4 || Le16(b.data()) != kArjId) {
            if (first) {
                dir.status = ArchiveReadStatus::NotArchive;
            } else {
                dir.status = b.size() < 4 ? ArchiveReadStatus::Truncated : ArchiveReadStatus::Corrupt;
            }
            break;
        }
        const size_t basic = Le16(&b[2]);
        if (basic == 0) break;  // the end of the archive
        if (b.size() < 5) {     // cut off before the header's first field
            dir.status = first ? ArchiveReadStatus::NotArchive : ArchiveReadStatus::Truncated;
            break;
        }
        if (basic > kArjMaxBasicHeader || basic < 30 || b[4] < 30 || b[4] > basic) {
            dir.status = first ? ArchiveReadStatus::NotArchive : ArchiveReadStatus::Corrupt;
            break;
        }
        // The basic header, its CRC and the first extended-header size.
        const size_t whole = basic + 10;
        if (whole > window) {
            window = whole;
            if (!ReadWindow(src, pos, window, b)) {
                dir.status = ArchiveReadStatus::IoError;
                break;
            }
        }
        if (b.size() < whole) {
            dir.status = ArchiveReadStatus::Truncated;
            break;
        }
        ArjEntry e;
        e.headerId = Le16(&b[0]);
        e.basicHeaderSize = static_cast<uint16_t>(basic);
        e.firstHeaderSize = b[4];
        e.archiverVersion = b[5];
        e.minVersion = b[6];
        e.hostOs = b[7];
        e.arjFlags = b[8];
        e.method = b[9];
        e.fileType = b[10];
        e.reserved = b[11];
        e.dosTime = Le16(&b[12]);
        e.dosDate = Le16(&b[14]);
        e.compressedSize = Le32(&b[16]);
        e.uncompressedSize = Le32(&b[20]);
        e.fileCrc = Le32(&b[24]);
        e.fileSpecPosition = Le16(&b[28]);
        e.accessMode = Le16(&b[30]);
        e.hostData = Le16(&b[32]);
        // Name and comment, each NUL-terminated, between the first header and
        // the end of the basic header; a missing NUL ends the text there.
        const uint8_t* text = &b[4 + e.firstHeaderSize];
        const size_t textLength = basic - e.firstHeaderSize;
        size_t nul = SearchBytes(text, textLength, kNul, 1);
        const size_t nameEnd = std::min(nul, textLength);
        e.name.assign(reinterpret_cast<const char*>(text), nameEnd);
        e.nameLength = static_cast<uint16_t>(e.name.size());
        if (nameEnd + 1 < textLength) {
            const uint8_t* comment = text + nameEnd + 1;
            const size_t room = textLength - nameEnd - 1;
            nul = SearchBytes(comment, room, kNul, 1);
            const size_t commentLength = std::min(nul, room);
            if (commentLength >= 2) {
                e.comment.assign(reinterpret_cast<const char*>(comment), commentLength);
                e.commentLength = static_cast<uint16_t>(commentLength);
            }
        }
        if (e.hostOs == kArjHostUnix) {
            UnixTimeToDos(Le32(&b[12]), e.dosDate, e.dosTime);
            e.dosAttributes = UnixModeToDos(e.accessMode, e.fileType == kArjDirectoryType);
        } else {
            e.dosAttributes = static_cast<uint8_t>(e.accessMode & 0xFF);
        }
        e.stamp = UnpackDosDateTime(e.dosDate, e.dosTime);
        const uint64_t afterHeaders = SkipExtendedHeaders(src, pos + 4 + basic + 4);
        if (afterHeaders == 0) {
            dir.entries.push_back(std::move(e));
            dir.status = ArchiveReadStatus::Truncated;
            break;
        }
        pos = afterHeaders + (first ? 0 : uint64_t{e.compressedSize});
        dir.entries.push_back(std::move(e));
    }
    return dir;
}

}  // namespace wyn
