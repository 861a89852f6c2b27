/*
 * Reads a ZIP central directory into ZipEntry records. ReadZipDirectory steps over local headers
 * from ArchiveStartOffset and falls back to FindZipCentralByEndRecord when a header is not a local
 * one or is short. It then decodes central headers until an ending signature, maxEntries or a read
 * failure. FindZipCentralByEndRecord scans the file's tail backwards for the end record and checks
 * up to three candidate offsets with CentralAt. Status records the first problem met; entries read
 * before it are kept.
 */
#include "fm/archive/zip_directory.h"

#include <algorithm>

#include "fm/archive/archive_bytes.h"

namespace wyn {

using archive_bytes::Le16;
using archive_bytes::Le32;

namespace {

constexpr uint32_t kEndSig = 0x06054B50;      // "PK" 5 6
// Records that may follow the central headers and end it just as "PK" 5 6 does:
// the ZIP64 end record and locator and the central-directory signature.
constexpr uint32_t kZip64EndSig = 0x06064B50;
constexpr uint32_t kZip64LocatorSig = 0x07064B50;
constexpr uint32_t kDigitalSig = 0x05054B50;

// Any of these ends the central walk with status Ok.
bool EndsCentralDirectory(uint32_t sig) {
    return sig == kEndSig || sig == kZip64EndSig || sig == kZip64LocatorSig || sig == kDigitalSig;
}

// True only when 4 bytes were read and they hold the central signature.
bool CentralAt(ArchiveSource& src, uint64_t pos) {
    uint8_t s[4] = {};
    return src.ReadAt(pos, s, 4) == 4 && Le32(s) == archive_bytes::kZipCentralSig;
}

}  // namespace

// p must hold at least kSize bytes; each field is little-endian at the offset listed in the
// header.
ZipCentralFixed ZipCentralFixed::Decode(const uint8_t* p) {
    ZipCentralFixed h;
    h.signature = Le32(p);
    h.versionMadeBy = Le16(p + 4);
    h.versionNeeded = Le16(p + 6);
    h.flags = Le16(p + 8);
    h.method = Le16(p + 10);
    h.time = Le16(p + 12);
    h.date = Le16(p + 14);
    h.crc32 = Le32(p + 16);
    h.compressedSize = Le32(p + 20);
    h.uncompressedSize = Le32(p + 24);
    h.nameLength = Le16(p + 28);
    h.extraLength = Le16(p + 30);
    h.commentLength = Le16(p + 32);
    h.diskNumber = Le16(p + 34);
    h.internalAttributes = Le16(p + 36);
    h.externalAttributes = Le32(p + 38);
    h.localHeaderOffset = Le32(p + 42);
    return h;
}

std::optional<uint64_t> FindZipCentralByEndRecord(ArchiveSource& src, uint64_t start, bool* empty) {
    // Cleared first so a caller never sees a stale true.
    if (empty != nullptr) *empty = false;
    const uint64_t size = src.Size();
    // The source is too short for even one 22-byte end record after start.
    if (size < start + 22) return std::nullopt;
    // The end record is 22 bytes plus a comment of at most 65535.
    const uint64_t span = std::min<uint64_t>(size - start, 22 + 0xFFFF);
    std::vector<uint8_t> tail;
    if (!ReadWindow(src, size - span, static_cast<size_t>(span), tail) || tail.size() != span) return std::nullopt;
    // i begins at tail.size() - 22, the last place a whole record fits, and counts down, so the
    // signature nearest the end is tried first; e.g. a 100-byte tail starts at 78.
    for (size_t i = tail.size() - 22 + 1; i-- > 0;) {
        if (Le32(&tail[i]) != kEndSig) continue;
        const uint64_t endPos = size - span + i;
        // The end record holds the total entry count at 10, the central directory's size at 12 and
        // its offset at 16.
        const uint32_t cdSize = Le32(&tail[i + 12]);
        const uint32_t cdOffset = Le32(&tail[i + 16]);
        // No entries and no central directory: an archive without members, answered with the end
        // record's position.
        if (Le16(&tail[i + 10]) == 0 && cdSize == 0) {
            if (empty != nullptr) *empty = true;
            return endPos;
        }
        // The central directory ends where the end record starts; its stored
        // offset may or may not count a self-extractor's image in front.
        if (cdSize <= endPos && endPos - cdSize >= start && CentralAt(src, endPos - cdSize)) return endPos - cdSize;
        // The stored offset taken relative to start, then as an absolute offset; if no candidate
        // holds a central signature, the next earlier end signature is tried.
        if (CentralAt(src, start + cdOffset)) return start + cdOffset;
        if (CentralAt(src, cdOffset)) return uint64_t{cdOffset};
    }
    return std::nullopt;
}

ZipDirectory ReadZipDirectory(ArchiveSource& src, size_t maxEntries) {
    ZipDirectory dir;
    const uint64_t start = ArchiveStartOffset(src, ArchiveFormat::Zip);
    uint64_t pos = start;
    std::vector<uint8_t> b;

    // Step over the local headers up to the first central header.
    for (;;) {
        if (!ReadWindow(src, pos, 30, b)) {
            dir.status = ArchiveReadStatus::IoError;
            return dir;
        }
        // Fewer than 4 bytes gives signature 0, which goes to the end-record fallback.
        const uint32_t sig = b.size() >= 4 ? Le32(b.data()) : 0;
        if (sig == archive_bytes::kZipCentralSig) break;
        if (sig != archive_bytes::kZipLocalSig || b.size() < 30) {
            bool empty = false;
            const std::optional<uint64_t> central = FindZipCentralByEndRecord(src, start, &empty);
            if (!central) {
                // NotArchive only when the first header is not a local one; later, a short window
                // gives Truncated and anything else Corrupt.
                if (pos == start && sig != archive_bytes::kZipLocalSig) {
                    dir.status = ArchiveReadStatus::NotArchive;
                } else {
                    dir.status = b.size() < 30 ? ArchiveReadStatus::Truncated : ArchiveReadStatus::Corrupt;
                }
                return dir;
            }
            // An archive without members: no entries, status Ok.
            if (empty) return dir;
            pos = *central;
            break;
        }
        // uint64_t{} widens the whole sum so large sizes cannot wrap.
        pos += 30 + uint64_t{Le16(&b[26])} + Le16(&b[28]) + Le32(&b[18]);
    }

    // Walk the central headers up to the end record.
    while (dir.entries.size() < maxEntries) {
        // A kZipHeaderWindow read comes first; a header that does not fit is read again whole
        // below.
        if (!ReadWindow(src, pos, kZipHeaderWindow, b)) {
            dir.status = ArchiveReadStatus::IoError;
            break;
        }
        // Fewer than 4 bytes means the file ends before any ending record.
        if (b.size() < 4) {
            dir.status = ArchiveReadStatus::Truncated;
            break;
        }
        const uint32_t sig = Le32(b.data());
        if (EndsCentralDirectory(sig)) break;
        if (sig != archive_bytes::kZipCentralSig) {
            dir.status = ArchiveReadStatus::Corrupt;
            break;
        }
        if (b.size() < ZipCentralFixed::kSize) {
            dir.status = ArchiveReadStatus::Truncated;
            break;
        }
        ZipEntry e;
        // Only the fixed base part of e is assigned through the reference.
        static_cast<ZipCentralFixed&>(e) = ZipCentralFixed::Decode(b.data());
        // Example: a 10-byte name, a 24-byte extra field and no comment make 80 bytes.
        const size_t total = ZipCentralFixed::kSize + size_t{e.nameLength} + e.extraLength + e.commentLength;
        if (b.size() < total) {
            // A header larger than the window is read whole.
            if (!ReadWindow(src, pos, total, b)) {
                dir.status = ArchiveReadStatus::IoError;
                break;
            }
            if (b.size() < total) {
                dir.status = ArchiveReadStatus::Truncated;
                break;
            }
        }
        const uint8_t* p = b.data() + ZipCentralFixed::kSize;
        e.name.assign(reinterpret_cast<const char*>(p), e.nameLength);
        e.extra.assign(reinterpret_cast<const char*>(p + e.nameLength), e.extraLength);
        // As with a fixed 440-byte window, a comment that would not fit in it is left out.
        if (47 + size_t{e.nameLength} + e.extraLength + e.commentLength < kZipHeaderWindow) {
            e.comment.assign(reinterpret_cast<const char*>(p + e.nameLength + e.extraLength), e.commentLength);
        }
        e.stamp = UnpackDosDateTime(e.date, e.time);
        dir.entries.push_back(std::move(e));
        // pos moves past the whole header, dropped comment included.
        pos += total;
    }
    // Stopping at maxEntries leaves status Ok.
    return dir;
}

}  // namespace wyn
