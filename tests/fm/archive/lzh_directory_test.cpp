// LZH's own cases: the level-0 header checksum, a level-2 header larger than
// the header window, a name length beyond its header, and the clamped Unix
// times. What every format's reader shares is in archive_directory_test.cpp.
#include "fm/archive/lzh_directory.h"

#include <gtest/gtest.h>

#include "fm/archive/archive_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::LoadArchiveFixture;
using test::LzhLevel2;
using test::UtcZone;

// The stamp that both the level-2 entry below and the Unix time in the clamp test must decode to;
// its seconds are even because a DOS time keeps seconds in two-second steps.
constexpr UnpackedDateTime kReadme{2021, 3, 4, 5, 6, 8};

TEST(LzhDirectory, Level0KeepsItsHeaderChecksum) {
    const std::vector<uint8_t> bytes = LoadArchiveFixture("level0.lzh");
    MemorySource src(bytes);
    EXPECT_EQ(ReadLzhDirectory(src).entries[0].checksum, bytes[1]);
}

TEST(LzhDirectory, Level2HeaderLargerThanTheWindow) {
    UtcZone utc;
    // The hex escape is split from the following B so that B is not read as part of it, and the
    // length 4 keeps the string exact; the 0xFF bytes between parts come back as backslashes in
    // the name.
    std::vector<uint8_t> bytes = LzhLevel2("LONG.TXT", std::string("A\xFF" "B\xFF", 4), 0x21, 400);
    const std::vector<uint8_t> second = LzhLevel2("X", "", 0x01, 0);
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.push_back(0);
    MemorySource src(bytes);
    const LzhDirectory dir = ReadLzhDirectory(src);
    // Reading succeeds and the second entry is still found, so the reader steps past the whole
    // oversized header, not just the part that fits its window.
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

TEST(LzhDirectory, ANameLengthBeyondTheHeaderIsCutToIt) {
    const std::vector<uint8_t> whole = LoadArchiveFixture("level0.lzh");
    std::vector<uint8_t> bytes = whole;
    // Byte 21 of the first level-0 header holds the name length; 200 runs far past the end of that
    // header.
    bytes[21] = 200;
    MemorySource src(bytes);
    const LzhDirectory dir = ReadLzhDirectory(src);
    // Three entries still come back, so the walk to the next header does not follow the bad name
    // length.
    ASSERT_EQ(dir.entries.size(), 3u);
    // The expected length is byte 0 of the header less 22: a header size of 40 would leave 18
    // characters.
    EXPECT_EQ(dir.entries[0].name.size(), whole[0] - 22u);
}

TEST(LzhDirectory, UnixTimesOutsideDosYearsAreClamped) {
    UtcZone utc;
    uint16_t date = 0, time = 0;
    // Unix time 0 lies before the first DOS year, so it is raised to the earliest DOS stamp.
    UnixTimeToDos(0, date, time);
    EXPECT_EQ(UnpackDosDateTime(date, time), (UnpackedDateTime{1980, 1, 1, 0, 0, 0}));
    UnixTimeToDos(4354819200LL, date, time);  // 2108-01-01
    // Past the last DOS year the stamp is lowered to the last one; 58 rather than 59 because of
    // the two-second steps.
    EXPECT_EQ(UnpackDosDateTime(date, time), (UnpackedDateTime{2107, 12, 31, 23, 59, 58}));
    UnixTimeToDos(1614834368, date, time);
    EXPECT_EQ(UnpackDosDateTime(date, time), kReadme);
}

}  // namespace
}  // namespace wyn
