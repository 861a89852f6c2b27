// ZIP's own cases: the method names, a listing cut short on request, an archive
// one byte after its image, a comment beyond the header window, members with
// data descriptors, and the central-directory cursor. What every format's
// reader shares is in archive_directory_test.cpp.
#include "fm/archive/zip_directory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fm/archive/archive_fixture.h"
#include "fm/archive/method_names.h"
#include "fm/archive/zip_cursor.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::LoadArchiveFixture;
using test::ZipEndRecordAt;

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

std::vector<std::string> CursorNames(ArchiveSource& src, uint32_t* central) {
    ZipCursor cursor(src);
    *central = FindZipCentralDirectory(cursor);
    std::vector<std::string> names;
    if (*central == 0) return names;
    ZipCentralHeader h;
    while (ReadZipCentralHeader(cursor, h)) names.push_back(ZipCentralName(h));
    return names;
}

TEST(ZipCursor, WalksTheCentralDirectory) {
    for (const char* file : {"basic.zip", "stream.zip"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = LoadArchiveFixture(file);
        MemorySource src(bytes);
        const size_t end = ZipEndRecordAt(bytes);
        // The central directory's offset as the end record stores it.
        const uint32_t stored = bytes[end + 16] | bytes[end + 17] << 8 | bytes[end + 18] << 16 | bytes[end + 19] << 24;
        uint32_t central = 0;
        const std::vector<std::string> names = CursorNames(src, &central);
        EXPECT_EQ(central, stored);
        const ZipDirectory dir = ReadZipDirectory(src);
        ASSERT_EQ(names.size(), dir.entries.size());
        for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], dir.entries[i].name);
    }
    {
        SCOPED_TRACE("sizes and the block as stored");
        const std::vector<uint8_t> bytes = LoadArchiveFixture("basic.zip");
        MemorySource src(bytes);
        ZipCursor cursor(src);
        ASSERT_NE(FindZipCentralDirectory(cursor), 0u);
        ZipCentralHeader h;
        ASSERT_TRUE(ReadZipCentralHeader(cursor, h));
        EXPECT_EQ(h.fixed.compressedSize, 47u);
        EXPECT_EQ(h.fixed.uncompressedSize, 80u);
        EXPECT_EQ(std::string(h.block.begin(), h.block.end()), "README.TXTfirst comment");
    }
}

TEST(ZipCursor, FailsOnDamage) {
    struct Case {
        const char* what;
        size_t cutTo;     // 0 = keep whole
        size_t poke;      // offset to overwrite, or SIZE_MAX
        uint8_t value;
    };
    const std::vector<uint8_t> whole = LoadArchiveFixture("basic.zip");
    const Case cases[] = {
        {"compressed size of the first member beyond the end", 0, 21, 0x70},
        {"cut inside the members", 100, SIZE_MAX, 0},
        {"cut inside the first central header", ZipEndRecordAt(whole) - 150, SIZE_MAX, 0},
        {"first signature broken and no end record", ZipEndRecordAt(whole), 0, 'X'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = whole;
        if (c.cutTo != 0) bytes.resize(c.cutTo);
        if (c.poke != SIZE_MAX) bytes[c.poke] = c.value;
        MemorySource src(bytes);
        uint32_t central = 1;
        const std::vector<std::string> names = CursorNames(src, &central);
        if (central != 0) {
            EXPECT_LT(names.size(), 4u);
        } else {
            EXPECT_TRUE(names.empty());
        }
    }
    {
        SCOPED_TRACE("a truncated central header is not read");
        std::vector<uint8_t> bytes = whole;
        MemorySource src(bytes);
        ZipCursor cursor(src);
        ASSERT_NE(FindZipCentralDirectory(cursor), 0u);
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(cursor.position) + 50);
        MemorySource cutSrc(cut);
        ZipCursor c2(cutSrc);
        c2.position = cursor.position;
        ZipCentralHeader h;
        EXPECT_FALSE(ReadZipCentralHeader(c2, h));
        EXPECT_EQ(c2.position, cursor.position);
    }
}

}  // namespace
}  // namespace wyn
