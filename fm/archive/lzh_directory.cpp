#include "fm/archive/lzh_directory.h"

#include <algorithm>

#include "fm/archive/archive_bytes.h"

namespace wyn {

using archive_bytes::Le16;
using archive_bytes::Le32;

namespace {

constexpr size_t kMaxName = 255;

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

// Level 2: a 16-bit size of the whole header, a Unix time, and the name, directory
// and attribute in extended headers (each: 16-bit size including itself, type, data).
bool DecodeLevel2(const std::vector<uint8_t>& b, size_t headerSize, LzhEntry& e) {
    if (headerSize < 26) return false;
    e.headerSize = static_cast<uint16_t>(headerSize);
    e.checksum = 0;
    UnixTimeToDos(Le32(&b[15]), e.dosDate, e.dosTime);
    e.attribute = b[19];
    e.crc = Le16(&b[21]);
    std::string fileName;
    std::string directory;
    size_t at = 24;  // the size of the first extended header
    while (at + 2 <= headerSize) {
        const size_t extSize = Le16(&b[at]);
        if (extSize == 0) break;
        const size_t ext = at + 2;  // type, then data, then the next size
        if (extSize < 3 || ext - 2 + extSize > headerSize) break;
        const uint8_t type = b[ext];
        const uint8_t* data = &b[ext + 1];
        const size_t dataLength = extSize - 3;
        if (type == 0x01) {
            fileName.assign(reinterpret_cast<const char*>(data), dataLength);
        } else if (type == 0x02) {
            directory.assign(reinterpret_cast<const char*>(data), dataLength);
        } else if (type == 0x40 && dataLength >= 1) {
            e.attribute = data[0];
        }
        at = ext - 2 + extSize;
    }
    // Directory parts are separated by FFh; the panels split paths at "\".
    std::replace(directory.begin(), directory.end(), '\xFF', '\\');
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/') directory.push_back('\\');
    e.name = directory + fileName;
    if (e.name.size() > kMaxName) e.name.resize(kMaxName);
    e.nameLength = static_cast<uint8_t>(e.name.size());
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
            if (first) dir.status = ArchiveReadStatus::NotArchive;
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
