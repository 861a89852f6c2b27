#include "fm/archive/pak_directory.h"

#include <gtest/gtest.h>

#include "fm/archive/archive_fixture.h"
#include "fm/archive/method_names.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::DosDate;
using test::DosTime;
using test::LoadArchiveFixture;

struct PakExpect {
    const char* name;
    uint8_t method;
    uint32_t compressed, uncompressed;
    UnpackedDateTime stamp;
    uint16_t crc;
};

void ExpectPakList(const PakDirectory& dir, const std::vector<PakExpect>& want) {
    EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
    ASSERT_EQ(dir.entries.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        const PakEntry& e = dir.entries[i];
        const PakExpect& w = want[i];
        SCOPED_TRACE(w.name);
        EXPECT_EQ(e.marker, 0x1A);
        EXPECT_EQ(e.name, w.name);
        EXPECT_EQ(e.method, w.method);
        EXPECT_EQ(e.compressedSize, w.compressed);
        EXPECT_EQ(e.uncompressedSize, w.uncompressed);
        EXPECT_EQ(e.stamp, w.stamp);
        EXPECT_EQ(e.date, DosDate(w.stamp.year, w.stamp.month, w.stamp.day));
        EXPECT_EQ(e.time, DosTime(w.stamp.hour, w.stamp.minute, w.stamp.second));
        EXPECT_EQ(e.crc, w.crc);
    }
}

TEST(PakDirectory, ListsArc521ArchivePlainAndAfterAnImage) {
    // Made by arc 5.21, which sorts its members: packed, stored, stored, crunched.
    const std::vector<PakExpect> want = {
        {"DATA.BIN", 3, 6, 300, {1999, 12, 31, 23, 59, 58}, 0x24A6},
        {"EMPTY.TXT", 2, 0, 0, {2000, 1, 1, 0, 0, 0}, 0x0000},
        {"NOTE.TXT", 2, 6, 6, {2010, 7, 15, 12, 30, 0}, 0xFF53},
        {"README.TXT", 8, 68, 80, {2021, 3, 4, 5, 6, 8}, 0x8C6C},
    };
    for (const char* file : {"basic.arc", "sfx_pak1.exe", "sfx_pak8.exe", "sfx_pak12.exe"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = LoadArchiveFixture(file);
        MemorySource src(bytes);
        ExpectPakList(ReadPakDirectory(src), want);
    }
    EXPECT_EQ(PakMethodName(3), "Packed");
    EXPECT_EQ(PakMethodName(8), "Crunched");
    EXPECT_EQ(PakMethodName(0), "End of File");
    EXPECT_EQ(PakMethodName(11), "Distilled");
    EXPECT_EQ(PakMethodName(12), "Unknown");
}

TEST(PakDirectory, Method1HeaderHasNoUncompressedSize) {
    // The 25-byte header: the next member follows 25 bytes plus the data later.
    const std::vector<uint8_t> bytes = LoadArchiveFixture("method1.arc");
    MemorySource src(bytes);
    ExpectPakList(ReadPakDirectory(src), {
                                             {"OLD.TXT", 1, 6, 6, {1990, 7, 15, 12, 30, 0}, 0xFF53},
                                             {"NEW.TXT", 2, 6, 6, {2010, 1, 2, 3, 4, 10}, 0xFF53},
                                         });
}

TEST(PakDirectory, FirstHeaderAndEndMarker) {
    {
        SCOPED_TRACE("not a Pak file");
        const std::vector<uint8_t> bytes = LoadArchiveFixture("basic.zip");
        MemorySource src(bytes);
        const PakDirectory dir = ReadPakDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::NotArchive);
        EXPECT_TRUE(dir.entries.empty());
        EXPECT_EQ(NotPakFileLine("C:\\X.ARC"), "  C:\\X.ARC is not a Pak file");
    }
    {
        SCOPED_TRACE("an archive of nothing but its end marker");
        const std::vector<uint8_t> bytes = {0x1A, 0x00};
        MemorySource src(bytes);
        const PakDirectory dir = ReadPakDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
        EXPECT_TRUE(dir.entries.empty());
    }
    {
        SCOPED_TRACE("method 0 ends the walk whatever the first byte");
        std::vector<uint8_t> bytes = LoadArchiveFixture("method1.arc");
        bytes[bytes.size() - 2] = 'Z';
        MemorySource src(bytes);
        const PakDirectory dir = ReadPakDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
        EXPECT_EQ(dir.entries.size(), 2u);
    }
    {
        SCOPED_TRACE("a later header without the marker ends the list");
        std::vector<uint8_t> bytes = LoadArchiveFixture("method1.arc");
        bytes[25 + 6] = 'Z';
        MemorySource src(bytes);
        const PakDirectory dir = ReadPakDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Corrupt);
        EXPECT_EQ(dir.entries.size(), 1u);
    }
    {
        SCOPED_TRACE("a compressed size beyond the end of the file");
        std::vector<uint8_t> bytes = LoadArchiveFixture("method1.arc");
        bytes[15 + 3] = 0x7F;
        MemorySource src(bytes);
        const PakDirectory dir = ReadPakDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Truncated);
        EXPECT_EQ(dir.entries.size(), 1u);
    }
}

}  // namespace
}  // namespace wyn
