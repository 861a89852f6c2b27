#include "fm/archive/zip_directory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fm/archive/archive_fixture.h"
#include "fm/archive/method_names.h"
#include "fm/archive/zip_cursor.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::DosDate;
using test::DosTime;
using test::LoadArchiveFixture;

// Offset of the end-of-central-directory record of a fixture.
size_t EndRecordAt(const std::vector<uint8_t>& b) {
    for (size_t i = b.size() - 22 + 1; i-- > 0;) {
        if (b[i] == 'P' && b[i + 1] == 'K' && b[i + 2] == 5 && b[i + 3] == 6) return i;
    }
    return 0;
}

TEST(ZipDirectory, ListsEveryCentralField) {
    struct Want {
        const char* name;
        uint16_t versionNeeded, method;
        UnpackedDateTime stamp;
        uint32_t crc, compressed, uncompressed;
        uint16_t internal;
        uint32_t external, localOffset;
        const char* comment;
    };
    // Checked against "unzip -Zv basic.zip".
    const Want want[] = {
        {"README.TXT", 20, 8, {2021, 3, 4, 5, 6, 8}, 0x18AF66F9, 47, 80, 1, 0x81A40000, 0, "first comment"},
        {"DATA.BIN", 20, 8, {1999, 12, 31, 23, 59, 58}, 0xBBA03323, 7, 300, 1, 0x81A40000, 87, "second comment"},
        {"SUB/", 10, 0, {2010, 7, 15, 12, 30, 0}, 0, 0, 0, 0, 0x41ED0010, 132, ""},
        {"SUB/NOTE.TXT", 10, 0, {2010, 7, 15, 12, 30, 0}, 0x67648646, 6, 6, 1, 0x81A40000, 166, "note in sub"},
    };
    for (const char* file : {"basic.zip", "sfx_zip3.exe"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = LoadArchiveFixture(file);
        MemorySource src(bytes);
        const ZipDirectory dir = ReadZipDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
        ASSERT_EQ(dir.entries.size(), std::size(want));
        for (size_t i = 0; i < std::size(want); ++i) {
            const ZipEntry& e = dir.entries[i];
            const Want& w = want[i];
            SCOPED_TRACE(w.name);
            EXPECT_EQ(e.signature, 0x02014B50u);
            EXPECT_EQ(e.versionMadeBy, 0x031E);  // Unix, 3.0
            EXPECT_EQ(e.versionNeeded, w.versionNeeded);
            EXPECT_EQ(e.flags, 0);
            EXPECT_EQ(e.method, w.method);
            EXPECT_EQ(e.stamp, w.stamp);
            EXPECT_EQ(e.date, DosDate(w.stamp.year, w.stamp.month, w.stamp.day));
            EXPECT_EQ(e.time, DosTime(w.stamp.hour, w.stamp.minute, w.stamp.second));
            EXPECT_EQ(e.crc32, w.crc);
            EXPECT_EQ(e.compressedSize, w.compressed);
            EXPECT_EQ(e.uncompressedSize, w.uncompressed);
            EXPECT_EQ(e.name, w.name);
            EXPECT_EQ(e.nameLength, e.name.size());
            EXPECT_EQ(e.extraLength, 0);
            EXPECT_EQ(e.comment, w.comment);
            EXPECT_EQ(e.commentLength, e.comment.size());
            EXPECT_EQ(e.diskNumber, 0);
            EXPECT_EQ(e.internalAttributes, w.internal);
            EXPECT_EQ(e.externalAttributes, w.external);
            EXPECT_EQ(e.DosAttributes(), w.external & 0xFF);
            EXPECT_EQ(e.localHeaderOffset, w.localOffset);
        }
    }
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

TEST(ZipDirectory, HowTheCentralWalkEnds) {
    {
        SCOPED_TRACE("an archive without members");
        std::vector<uint8_t> bytes = {'P', 'K', 5, 6};
        bytes.resize(22, 0);
        MemorySource src(bytes);
        const ZipDirectory dir = ReadZipDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
        EXPECT_TRUE(dir.entries.empty());
    }
    {
        SCOPED_TRACE("a ZIP64 end record ends it as the end record does");
        std::vector<uint8_t> bytes = LoadArchiveFixture("basic.zip");
        const size_t end = EndRecordAt(bytes);
        bytes[end + 2] = 6;
        bytes[end + 3] = 6;
        MemorySource src(bytes);
        const ZipDirectory dir = ReadZipDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
        EXPECT_EQ(dir.entries.size(), 4u);
    }
    {
        SCOPED_TRACE("anything else is no central header");
        std::vector<uint8_t> bytes = LoadArchiveFixture("basic.zip");
        const size_t end = EndRecordAt(bytes);
        bytes[end] = 'X';
        MemorySource src(bytes);
        const ZipDirectory dir = ReadZipDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Corrupt);
        EXPECT_EQ(dir.entries.size(), 4u);
    }
    {
        SCOPED_TRACE("not a ZIP file");
        const std::vector<uint8_t> bytes = LoadArchiveFixture("basic.arc");
        MemorySource src(bytes);
        const ZipDirectory dir = ReadZipDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::NotArchive);
        EXPECT_TRUE(dir.entries.empty());
    }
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
        const size_t end = EndRecordAt(bytes);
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
        {"cut inside the first central header", EndRecordAt(whole) - 150, SIZE_MAX, 0},
        {"first signature broken and no end record", EndRecordAt(whole), 0, 'X'},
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
