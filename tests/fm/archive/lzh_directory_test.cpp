#include "fm/archive/lzh_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "fm/archive/archive_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::DosDate;
using test::DosTime;
using test::LoadArchiveFixture;

// Level 2 stores a Unix time, turned into local time; the fixtures were made at UTC.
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

private:
    std::string saved_;
    bool had_ = false;
};

struct Want {
    const char* name;
    const char* method;
    uint32_t compressed, uncompressed;
    UnpackedDateTime stamp;
    uint16_t crc;
    uint8_t headerSize;
};

void ExpectLzhList(const char* file, uint8_t level, const std::vector<Want>& want) {
    SCOPED_TRACE(file);
    const std::vector<uint8_t> bytes = LoadArchiveFixture(file);
    MemorySource src(bytes);
    const LzhDirectory dir = ReadLzhDirectory(src);
    EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
    ASSERT_EQ(dir.entries.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const LzhEntry& e = dir.entries[i];
        const Want& w = want[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(e.name, w.name);
        EXPECT_EQ(e.nameLength, e.name.size());
        EXPECT_EQ(e.Method(), w.method);
        EXPECT_EQ(e.level, level);
        EXPECT_EQ(e.headerSize, w.headerSize);
        EXPECT_EQ(e.compressedSize, w.compressed);
        EXPECT_EQ(e.uncompressedSize, w.uncompressed);
        EXPECT_EQ(e.stamp, w.stamp);
        EXPECT_EQ(e.dosDate, DosDate(w.stamp.year, w.stamp.month, w.stamp.day));
        EXPECT_EQ(e.dosTime, DosTime(w.stamp.hour, w.stamp.minute, w.stamp.second));
        EXPECT_EQ(e.crc, w.crc);
        EXPECT_EQ(e.attribute, 0x20);
        EXPECT_EQ(e.attribute16, 0x20);
    }
}

constexpr UnpackedDateTime kReadme{2021, 3, 4, 5, 6, 8};
constexpr UnpackedDateTime kData{1999, 12, 31, 23, 59, 58};
constexpr UnpackedDateTime kNote{2010, 7, 15, 12, 30, 0};

TEST(LzhDirectory, Level0) {
    // Checked against "lhasa v": packed sizes, CRCs and methods.
    ExpectLzhList("level0.lzh", 0,
                  {{"README.TXT", "-lh5-", 47, 80, kReadme, 0x8C6C, 32},
                   {"DATA.BIN", "-lh5-", 12, 300, kData, 0x24A6, 30},
                   {"SUB\\NOTE.TXT", "-lh0-", 6, 6, kNote, 0xFF53, 34}});
    const std::vector<uint8_t> bytes = LoadArchiveFixture("level0.lzh");
    MemorySource src(bytes);
    EXPECT_EQ(ReadLzhDirectory(src).entries[0].checksum, bytes[1]);
}

TEST(LzhDirectory, Level1TakesTheDirectoryFromItsExtendedHeader) {
    // The compressed size as stored counts the extended headers (5 + 7 bytes here).
    const std::vector<Want> want = {{"README.TXT", "-lh5-", 52, 80, kReadme, 0x8C6C, 35},
                                    {"DATA.BIN", "-lh5-", 17, 300, kData, 0x24A6, 33},
                                    {"SUB\\", "-lhd-", 12, 0, kNote, 0x0000, 25},
                                    {"SUB\\NOTE.TXT", "-lh0-", 18, 6, kNote, 0xFF53, 33}};
    ExpectLzhList("level1.lzh", 1, want);
    ExpectLzhList("sfx_lzh.exe", 1, want);
}

TEST(LzhDirectory, Level2ReadsItsExtendedHeaders) {
    UtcZone utc;
    ExpectLzhList("level2.lzh", 2,
                  {{"README.TXT", "-lh5-", 47, 80, kReadme, 0x8C6C, 44},
                   {"DATA.BIN", "-lh5-", 12, 300, kData, 0x24A6, 42},
                   {"SUB\\", "-lhd-", 0, 0, kNote, 0x0000, 41},
                   {"SUB\\NOTE.TXT", "-lh0-", 6, 6, kNote, 0xFF53, 49}});
}

// A level-2 header: name, directory and attribute extended headers, padded to `pad` bytes of extra data.
std::vector<uint8_t> Level2(const std::string& name, const std::string& dir, uint8_t attr, size_t pad,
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

TEST(LzhDirectory, Level2HeaderLargerThanTheWindow) {
    UtcZone utc;
    std::vector<uint8_t> bytes = Level2("LONG.TXT", std::string("A\xFF" "B\xFF", 4), 0x21, 400);
    const std::vector<uint8_t> second = Level2("X", "", 0x01, 0);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.push_back(0);
    MemorySource src(bytes);
    const LzhDirectory dir = ReadLzhDirectory(src);
    EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
    ASSERT_EQ(dir.entries.size(), 2u);
    EXPECT_EQ(dir.entries[0].name, "A\\B\\LONG.TXT");
    EXPECT_EQ(dir.entries[0].attribute, 0x21);
    EXPECT_EQ(dir.entries[0].crc, 0x1234);
    EXPECT_EQ(dir.entries[0].stamp, kReadme);
    EXPECT_GT(dir.entries[0].headerSize, 320);
    EXPECT_EQ(dir.entries[1].name, "X");
    EXPECT_EQ(dir.entries[1].attribute, 0x01);
}

TEST(LzhDirectory, HowTheWalkEnds) {
    const std::vector<uint8_t> whole = LoadArchiveFixture("level0.lzh");
    const size_t second = 2 + whole[0] + 47;  // README.TXT's header and data
    struct Case {
        const char* what;
        std::vector<std::pair<size_t, uint8_t>> pokes;
        size_t entries;
        ArchiveReadStatus status;
    };
    const Case cases[] = {
        {"header size 0", {{second, 0}}, 1, ArchiveReadStatus::Ok},
        {"no \"-\" at bytes 2 and 6", {{second + 2, 'x'}, {second + 6, 'x'}}, 1, ArchiveReadStatus::Corrupt},
        {"a header size too small for its fields", {{second, 10}}, 1, ArchiveReadStatus::Corrupt},
        {"an unknown header level", {{second + 20, 3}}, 1, ArchiveReadStatus::Corrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = whole;
        for (auto [at, v] : c.pokes) bytes[at] = v;
        MemorySource src(bytes);
        const LzhDirectory dir = ReadLzhDirectory(src);
        EXPECT_EQ(dir.entries.size(), c.entries);
        EXPECT_EQ(dir.status, c.status);
    }
    {
        SCOPED_TRACE("no end marker");
        std::vector<uint8_t> bytes = whole;
        bytes.pop_back();
        MemorySource src(bytes);
        EXPECT_EQ(ReadLzhDirectory(src).status, ArchiveReadStatus::Ok);
        bytes.pop_back();
        MemorySource cut(bytes);
        const LzhDirectory dir = ReadLzhDirectory(cut);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Truncated);
        EXPECT_EQ(dir.entries.size(), 3u);
    }
    {
        SCOPED_TRACE("one \"-\" is enough to go on");
        std::vector<uint8_t> bytes = whole;
        bytes[second + 6] = 'x';
        MemorySource src(bytes);
        EXPECT_EQ(ReadLzhDirectory(src).entries.size(), 3u);
    }
    {
        SCOPED_TRACE("a name length beyond the header is cut to it");
        std::vector<uint8_t> bytes = whole;
        bytes[21] = 200;
        MemorySource src(bytes);
        const LzhDirectory dir = ReadLzhDirectory(src);
        ASSERT_EQ(dir.entries.size(), 3u);
        EXPECT_EQ(dir.entries[0].name.size(), whole[0] - 22u);
    }
}

TEST(LzhDirectory, UnixTimesOutsideDosYearsAreClamped) {
    UtcZone utc;
    uint16_t date = 0, time = 0;
    UnixTimeToDos(0, date, time);
    EXPECT_EQ(UnpackDosDateTime(date, time), (UnpackedDateTime{1980, 1, 1, 0, 0, 0}));
    UnixTimeToDos(4354819200LL, date, time);  // 2108-01-01
    EXPECT_EQ(UnpackDosDateTime(date, time), (UnpackedDateTime{2107, 12, 31, 23, 59, 58}));
    UnixTimeToDos(1614834368, date, time);
    EXPECT_EQ(UnpackDosDateTime(date, time), kReadme);
}

}  // namespace
}  // namespace wyn
