// Loading the archive fixtures of tests/data/archive into memory, and small
// archives built byte by byte for what no archiver writes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "support/test_paths.h"

namespace wyn::test {

inline std::string ArchiveFixturePath(const std::string& name) {
    return wyn::TestDataDir() + "/archive/" + name;
}

inline std::vector<uint8_t> LoadArchiveFixture(const std::string& name) {
    std::ifstream in(ArchiveFixturePath(name), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline uint16_t DosDate(int year, int month, int day) {
    return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
inline uint16_t DosTime(int hour, int minute, int second) {
    return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

// Level-2 LZH headers and ARJ archives made on Unix store Unix times, turned
// into local time; the fixtures were made at UTC.
class UtcZone {
public:
    UtcZone() {
        if (const char* tz = std::getenv("TZ")) saved_ = tz, had_ = true;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~UtcZone() {
        if (had_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    std::string saved_;
    bool had_ = false;
};

// Offset of the end-of-central-directory record of a ZIP file (0 when none).
inline size_t ZipEndRecordAt(const std::vector<uint8_t>& b) {
    for (size_t i = b.size() - 22 + 1; i-- > 0;) {
        if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == 5 && b[i + 3] == 6) return i;
    }
    return 0;
}

// An ARJ header: 30 fixed bytes after the size, name and comment (each with its
// NUL unless told otherwise), a dummy CRC, the extended headers given, and data.
struct ArjHdr {
    std::string name;
    std::string comment;
    std::vector<size_t> extended;  // sizes of extended headers
    size_t dataSize = 0;
    bool nulAfterComment = true;
    uint8_t fileType = 0;
};

inline std::vector<uint8_t> ArjHeader(const ArjHdr& h) {
    std::vector<uint8_t> b = {0x60, 0xEA, 0, 0, 30, 11, 1, 0, 0, 1, h.fileType, 0};
    auto u16 = [&](size_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto u32 = [&](size_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(0x63C0);  // time
    u16(0x3CEF);  // date
    u32(h.dataSize);
    u32(h.dataSize);
    u32(0x12345678);
    u16(0);
    u16(0x20);
    u16(0);
    b.insert(b.end(), h.name.begin(), h.name.end());
    b.push_back(0);
    b.insert(b.end(), h.comment.begin(), h.comment.end());
    if (h.nulAfterComment) b.push_back(0);
    const size_t basic = b.size() - 4;
    b[2] = static_cast<uint8_t>(basic);
    b[3] = static_cast<uint8_t>(basic >> 8);
    u32(0xCCCCCCCC);  // basic header CRC
    for (size_t ext : h.extended) {
        u16(ext);
        b.insert(b.end(), ext, 'e');
        u32(0xEEEEEEEE);
    }
    u16(0);
    b.insert(b.end(), h.dataSize, 'd');
    return b;
}

// An ARJ archive: the main header "TEST.ARJ", the members, the end header.
inline std::vector<uint8_t> ArjArchive(const std::vector<ArjHdr>& members) {
    ArjHdr main{.name = "TEST.ARJ", .fileType = 2};
    std::vector<uint8_t> b = ArjHeader(main);
    for (const ArjHdr& m : members) {
        const std::vector<uint8_t> h = ArjHeader(m);
        b.insert(b.end(), h.begin(), h.end());
    }
    b.insert(b.end(), {0x60, 0xEA, 0, 0});
    return b;
}

// A level-2 LZH header with its data: name, directory and attribute extended
// headers, padded to `pad` bytes of extra data.
inline std::vector<uint8_t> LzhLevel2(const std::string& name, const std::string& dir, uint8_t attr, size_t pad,
                                      uint32_t size = 5) {
    std::vector<uint8_t> h = {0, 0, '-', 'l', 'h', '0', '-'};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](size_t v) {
        h.push_back(static_cast<uint8_t>(v));
        h.push_back(static_cast<uint8_t>(v >> 8));
    };
    u32(size);
    u32(size);
    u32(1614834368);  // 2021-03-04 05:06:08 UTC
    h.push_back(0x20);
    h.push_back(2);
    u16(0x1234);  // CRC
    h.push_back('U');
    auto ext = [&](uint8_t type, const std::string& data) {
        u16(data.size() + 3);
        h.push_back(type);
        h.insert(h.end(), data.begin(), data.end());
    };
    ext(0x01, name);
    if (!dir.empty()) ext(0x02, dir);
    ext(0x40, std::string{static_cast<char>(attr), 0});
    if (pad > 0) ext(0x7F, std::string(pad, 'p'));
    u16(0);
    h[0] = static_cast<uint8_t>(h.size());
    h[1] = static_cast<uint8_t>(h.size() >> 8);
    h.insert(h.end(), size, 'd');
    return h;
}

}  // namespace wyn::test
