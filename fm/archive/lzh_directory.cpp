#include "fm/archive/lzh_directory.h"

#include <algorithm>

#include "fm/archive/archive_bytes.h"

namespace wyn {

using archive_bytes::Le16;
using archive_bytes::Le32;

namespace {

constexpr size_t kMaxName = 255;

// What the extended headers of levels 1 and 2 add to a member.
struct Extended {
    std::string fileName;
    bool hasFileName = false;
    std::string directory;
    int attribute = -1;
};

// Walks a chain of extended headers whose first 16-bit size lies at `at`. Each
// header is its size's bytes: type, data, and the size of the next (0 ends the
// chain). Every header must end by `limit`; one that does not ends the walk.
// Returns false when the file ends inside the chain.
bool ReadExtendedHeaders(ArchiveSource& src, uint64_t at, uint64_t limit, Extended& out) {
    const uint64_t size = src.Size();
    std::vector<uint8_t> h;
    for (;;) {
        uint8_t s[2] = {};
        if (at + 2 > limit) return true;
        if (src.ReadAt(at, s, 2) != 2) return false;
        const size_t extSize = Le16(s);
        if (extSize == 0 || extSize < 3 || at + 2 + extSize > limit) return true;
        if (at + 2 + extSize > size) return false;
        if (!ReadWindow(src, at + 2, extSize - 2, h) || h.size() != extSize - 2) return false;
        const char* data = reinterpret_cast<const char*>(h.data() + 1);
        const size_t dataLength = extSize - 3;
        switch (h[0]) {
        case 0x01:
            out.fileName.assign(data, dataLength);
            out.hasFileName = true;
            break;
        case 0x02: out.directory.assign(data, dataLength); break;
        case 0x40:
            if (dataLength >= 1) out.attribute = h[1];
            break;
        default: break;
        }
        at += extSize;
    }
}

// The stored name with what the extended headers say: directory parts are
// separated by FFh there and become "", as the panels split paths at "".
void ApplyExtended(Extended& x, LzhEntry& e) {
    if (x.hasFileName) e.name = x.fileName;
    std::string& d = x.directory;
    std::replace(d.begin(), d.end(), '\xFF', '\\');
    if (!d.empty() && d.back() != '\\' && d.back() != '/') d.push_back('\\');
    e.name = d + e.name;
    if (e.name.size() > kMaxName) e.name.resize(kMaxName);
    e.nameLength = static_cast<uint8_t>(e.name.size());
    if (x.attribute >= 0) e.attribute = static_cast<uint8_t>(x.attribute);
}

// Levels 0 and 1: a one-byte header size counting the bytes after the first two.
// Returns false when the header cannot be one (it then ends the walk).
bool DecodeLevel01(const std::vector<uint8_t>& b, LzhEntry& e) {
    const size_t headerSize = b[0];
    // Method, sizes, stamp, attribute, level, name length and the CRC after the name.
    if (headerSize < 22) return false;
    e.headerSize = b[0];
    e.checksum = b[1];
    e.nameLength = b[21];
    // The name and its CRC must lie inside the counted header.
    const size_t nameLength = std::min<size_t>(e.nameLength, headerSize - 22);
    e.name.assign(reinterpret_cast<const char*>(&b[22]), nameLength);
    e.crc = Le16(&b[22 + nameLength]);
    e.dosTime = Le16(&b[15]);
    e.dosDate = Le16(&b[17]);
    e.attribute = b[19];
    return true;
}

// Level 2: a 16-bit size of the whole header and a Unix time; name, directory
// and attribute come from the extended headers.
bool DecodeLevel2(const std::vector<uint8_t>& b, size_t headerSize, LzhEntry& e) {
    if (headerSize < 26) return false;
    e.headerSize = static_cast<uint16_t>(headerSize);
    e.checksum = 0;
    UnixTimeToDos(Le32(&b[15]), e.dosDate, e.dosTime);
    e.attribute = b[19];
    e.crc = Le16(&b[21]);
    return true;
}

}  // namespace

LzhDirectory ReadLzhDirectory(ArchiveSource& src) {
    LzhDirectory dir;
    uint64_t pos = ArchiveStartOffset(src, ArchiveFormat::Lzh);
    std::vector<uint8_t> b;
    for (bool first = true;; first = false) {
        if (!ReadWindow(src, pos, kLzhHeaderWindow, b)) {
            dir.status = ArchiveReadStatus::IoError;
            break;
        }
        if (b.empty()) {
            // No end marker is needed, but the last member's data must be there.
            if (first) {
                dir.status = ArchiveReadStatus::NotArchive;
            } else if (pos > src.Size()) {
                dir.status = ArchiveReadStatus::Truncated;
            }
            break;
        }
        if (b[0] == 0) break;
        if (b.size() < 22) {
            dir.status = ArchiveReadStatus::Truncated;
            break;
        }
        if (b[2] != '-' && b[6] != '-') {
            dir.status = first ? ArchiveReadStatus::NotArchive : ArchiveReadStatus::Corrupt;
            break;
        }
        LzhEntry e;
        std::copy_n(b.begin() + 2, 5, e.method.begin());
        e.compressedSize = Le32(&b[7]);
        e.uncompressedSize = Le32(&b[11]);
        e.level = b[20];
        size_t headerLength = 0;  // the bytes from the header start to the member data
        bool ok = false;
        if (e.level <= 1) {
            headerLength = 2 + size_t{b[0]};
            if (b.size() < headerLength) {
                dir.status = ArchiveReadStatus::Truncated;
                break;
            }
            ok = DecodeLevel01(b, e);
            if (ok && e.level == 1) {
                // Level 1 keeps its extended headers inside the compressed size.
                Extended x;
                if (!ReadExtendedHeaders(src, pos + b[0], pos + headerLength + e.compressedSize, x)) {
                    dir.status = ArchiveReadStatus::Truncated;
                    break;
                }
                ApplyExtended(x, e);
            }
        } else if (e.level == 2) {
            headerLength = Le16(&b[0]);
            if (b.size() < headerLength && !ReadWindow(src, pos, headerLength, b)) {
                dir.status = ArchiveReadStatus::IoError;
                break;
            }
            if (b.size() < headerLength) {
                dir.status = ArchiveReadStatus::Truncated;
                break;
            }
            ok = DecodeLevel2(b, headerLength, e);
            if (ok) {
                Extended x;
                ReadExtendedHeaders(src, pos + 24, pos + headerLength, x);
                ApplyExtended(x, e);
            }
        }
        if (!ok) {
            dir.status = ArchiveReadStatus::Corrupt;
            break;
        }
        e.attribute16 = e.attribute;
        e.stamp = UnpackDosDateTime(e.dosDate, e.dosTime);
        pos += headerLength + e.compressedSize;
        dir.entries.push_back(std::move(e));
    }
    return dir;
}

}  // namespace wyn
