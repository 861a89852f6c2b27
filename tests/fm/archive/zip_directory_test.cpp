// ZIP's own cases: the method names, a listing cut short on request, an archive
// one byte after its image, a comment beyond the header window, members with
// data descriptors. What every format's
// reader shares is in archive_directory_test.cpp.
#include "fm/archive/zip_directory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fm/archive/archive_fixture.h"
#include "fm/archive/method_names.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::LoadArchiveFixture;

TEST(ZipDirectory, MethodNames) {
    EXPECT_EQ(ZipMethodName(8), "Deflate");
    EXPECT_EQ(ZipMethodName(9), "*reserv*");
    EXPECT_EQ(ZipMethodName(12), "Unknown");
}

TEST(ZipDirectory, StopsAfterTheMembersAskedFor) {
    const std::vector<uint8_t> bytes = LoadArchiveFixture("basic.zip");
    for (size_t wanted : {size_t{0}, size_t{2}, size_t{4}, size_t{9}}) {
        MemorySource src(bytes);
        const ZipDirectory dir = ReadZipDirectory(src, wanted);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
        ASSERT_EQ(dir.entries.size(), std::min<size_t>(wanted, 4));
        if (wanted >= 2) {
            EXPECT_EQ(dir.entries[1].name, "DATA.BIN");
        }
    }
}

TEST(ZipDirectory, OneByteAfterTheImageEnd) {
    const std::vector<uint8_t> bytes = LoadArchiveFixture("sfx_zip2.exe");
    MemorySource src(bytes);
    const ZipDirectory dir = ReadZipDirectory(src);
    EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
    ASSERT_EQ(dir.entries.size(), 2u);
    EXPECT_EQ(dir.entries[0].name, "NOTE.TXT");
    EXPECT_EQ(dir.entries[1].name, "README.TXT");
    EXPECT_EQ(dir.entries[1].uncompressedSize, 80u);
}

TEST(ZipDirectory, CommentBeyondTheHeaderWindowIsLeftOut) {
    const std::vector<uint8_t> bytes = LoadArchiveFixture("longcomment.zip");
    MemorySource src(bytes);
    const ZipDirectory dir = ReadZipDirectory(src);
    ASSERT_EQ(dir.entries.size(), 2u);
    // 47 + 150 + 255 is not below 440: the comment goes, the whole name stays.
    EXPECT_EQ(dir.entries[0].name, std::string(146, 'N') + ".TXT");
    EXPECT_EQ(dir.entries[0].commentLength, 255);
    EXPECT_EQ(dir.entries[0].comment, "");
    EXPECT_EQ(dir.entries[1].comment, "short");
}

TEST(ZipDirectory, MembersWithDataDescriptorsAreFoundThroughTheEndRecord) {
    const std::vector<uint8_t> bytes = LoadArchiveFixture("stream.zip");
    MemorySource src(bytes);
    const ZipDirectory dir = ReadZipDirectory(src);
    EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
    ASSERT_EQ(dir.entries.size(), 2u);
    EXPECT_EQ(dir.entries[0].name, "README.TXT");
    EXPECT_EQ(dir.entries[0].flags & 8, 8);
    EXPECT_EQ(dir.entries[0].compressedSize, 47u);
    EXPECT_EQ(dir.entries[1].name, "DATA.BIN");
    EXPECT_EQ(dir.entries[1].uncompressedSize, 300u);
}

}  // namespace
}  // namespace wyn
