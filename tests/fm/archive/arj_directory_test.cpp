#include "fm/archive/arj_directory.h"

#include <gtest/gtest.h>

#include "fm/archive/archive_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::DosDate;
using test::DosTime;
using test::LoadArchiveFixture;

TEST(ArjDirectory, ListsMainHeaderAndMembers) {
    struct Want {
        const char* name;
        uint16_t basic;
        uint8_t first, flags, method, fileType;
        UnpackedDateTime stamp;
        uint32_t compressed, uncompressed, crc;
        uint16_t fileSpec, access;
        const char* comment;
    };
    // Checked against "arj v basic.arj". The main header's stamp is when the
    // fixture was made, so only the members' stamps are compared.
    const Want want[] = {
        {"basic.arj", 61, 34, 0x10, 0, 2, {}, 0, 0, 0, 0, 0x21, "archive comment\n"},
        {"README.TXT", 72, 46, 0x10, 1, 0, {2021, 3, 4, 5, 6, 8}, 50, 80, 0x18AF66F9, 0, 0x20, "first comment\n"},
        // Its one-character comment is dropped.
        {"DATA.BIN", 57, 46, 0x10, 1, 0, {1999, 12, 31, 23, 59, 58}, 13, 300, 0xBBA03323, 0, 0x20, ""},
        {"SUB/NOTE.TXT", 60, 46, 0x00, 0, 0, {2010, 7, 15, 12, 30, 0}, 6, 6, 0x67648646, 4, 0x20, ""},
    };
    for (const char* file : {"basic.arj", "sfx_arj.exe"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = LoadArchiveFixture(file);
        MemorySource src(bytes);
        const ArjDirectory dir = ReadArjDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
        ASSERT_EQ(dir.entries.size(), std::size(want));
        for (size_t i = 0; i < std::size(want); ++i) {
            const ArjEntry& e = dir.entries[i];
            const Want& w = want[i];
            SCOPED_TRACE(w.name);
            EXPECT_EQ(e.headerId, 0xEA60);
            EXPECT_EQ(e.basicHeaderSize, w.basic);
            EXPECT_EQ(e.firstHeaderSize, w.first);
            EXPECT_EQ(e.archiverVersion, 11);
            EXPECT_EQ(e.minVersion, 1);
            EXPECT_EQ(e.hostOs, 0);  // MS-DOS, from -2d
            EXPECT_EQ(e.arjFlags, w.flags);
            EXPECT_EQ(e.method, w.method);
            EXPECT_EQ(e.fileType, w.fileType);
            EXPECT_EQ(e.accessMode, w.access);
            EXPECT_EQ(e.hostData, 0);
            EXPECT_EQ(e.name, w.name);
            EXPECT_EQ(e.nameLength, e.name.size());
            EXPECT_EQ(e.comment, w.comment);
            EXPECT_EQ(e.commentLength, e.comment.size());
            EXPECT_EQ(e.stamp, UnpackDosDateTime(e.dosDate, e.dosTime));
            if (i == 0) continue;
            EXPECT_EQ(e.reserved, 'J');  // what ARJ 3.10 writes there
            EXPECT_EQ(e.stamp, w.stamp);
            EXPECT_EQ(e.dosDate, DosDate(w.stamp.year, w.stamp.month, w.stamp.day));
            EXPECT_EQ(e.dosTime, DosTime(w.stamp.hour, w.stamp.minute, w.stamp.second));
            EXPECT_EQ(e.compressedSize, w.compressed);
            EXPECT_EQ(e.uncompressedSize, w.uncompressed);
            EXPECT_EQ(e.fileCrc, w.crc);
            EXPECT_EQ(e.fileSpecPosition, w.fileSpec);
        }
    }
}

// An ARJ header: 30 fixed bytes after the size, name and comment (each with its
// NUL unless told otherwise), a dummy CRC, the extended headers given, and data.
struct Hdr {
    std::string name;
    std::string comment;
    std::vector<size_t> extended;  // sizes of extended headers
    size_t dataSize = 0;
    bool nulAfterComment = true;
    uint8_t fileType = 0;
};

std::vector<uint8_t> ArjHeader(const Hdr& h) {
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

std::vector<uint8_t> ArjArchive(const std::vector<Hdr>& members) {
    Hdr main{.name = "TEST.ARJ", .fileType = 2};
    std::vector<uint8_t> b = ArjHeader(main);
    for (const Hdr& m : members) {
        const std::vector<uint8_t> h = ArjHeader(m);
        b.insert(b.end(), h.begin(), h.end());
    }
    b.insert(b.end(), {0x60, 0xEA, 0, 0});
    return b;
}

TEST(ArjDirectory, StepsOverExtendedHeadersAndGrowsForLargeHeaders) {
    const std::string longComment(600, 'c');
    const std::vector<uint8_t> bytes = ArjArchive({
        {.name = "ONE.TXT", .comment = "ok", .extended = {5, 300}, .dataSize = 10},
        {.name = "TWO.TXT", .comment = longComment, .dataSize = 3},
        {.name = "THREE.TXT", .comment = "z", .extended = {1}, .dataSize = 0},
    });
    MemorySource src(bytes);
    const ArjDirectory dir = ReadArjDirectory(src);
    EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
    ASSERT_EQ(dir.entries.size(), 4u);
    EXPECT_EQ(dir.entries[0].name, "TEST.ARJ");
    EXPECT_EQ(dir.entries[1].name, "ONE.TXT");
    EXPECT_EQ(dir.entries[1].comment, "ok");
    EXPECT_EQ(dir.entries[2].name, "TWO.TXT");
    EXPECT_EQ(dir.entries[2].comment, longComment);
    EXPECT_EQ(dir.entries[2].commentLength, 600);
    EXPECT_EQ(dir.entries[3].name, "THREE.TXT");
    EXPECT_EQ(dir.entries[3].comment, "");
    EXPECT_EQ(dir.entries[3].commentLength, 0);
}

TEST(ArjDirectory, DamagedHeadersEndTheList) {
    {
        SCOPED_TRACE("not an Arj file");
        const std::vector<uint8_t> bytes = LoadArchiveFixture("basic.zip");
        MemorySource src(bytes);
        const ArjDirectory dir = ReadArjDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::NotArchive);
        EXPECT_TRUE(dir.entries.empty());
        EXPECT_EQ(NotArjFileLine("C:\\X.ARJ"), "  C:\\X.ARJ is not an Arj file");
    }
    {
        SCOPED_TRACE("a comment without its NUL ends at the basic header's end");
        const std::vector<uint8_t> bytes = ArjArchive({{.name = "A", .comment = "abc", .nulAfterComment = false}});
        MemorySource src(bytes);
        const ArjDirectory dir = ReadArjDirectory(src);
        ASSERT_EQ(dir.entries.size(), 2u);
        EXPECT_EQ(dir.entries[1].comment, "abc");
    }
    {
        SCOPED_TRACE("a basic header larger than ARJ writes");
        std::vector<uint8_t> bytes = ArjArchive({{.name = "A"}, {.name = "B"}});
        const size_t second = ArjHeader({.name = "TEST.ARJ", .fileType = 2}).size();
        bytes[second + 2] = 0x30;
        bytes[second + 3] = 0x0A;  // 2608
        MemorySource src(bytes);
        const ArjDirectory dir = ReadArjDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Corrupt);
        EXPECT_EQ(dir.entries.size(), 1u);
    }
    {
        SCOPED_TRACE("a member's data beyond the end of the file");
        std::vector<uint8_t> bytes = ArjArchive({{.name = "A", .dataSize = 4}});
        bytes.resize(bytes.size() - 6);
        MemorySource src(bytes);
        const ArjDirectory dir = ReadArjDirectory(src);
        EXPECT_EQ(dir.status, ArchiveReadStatus::Truncated);
        EXPECT_EQ(dir.entries.size(), 2u);
    }
}

}  // namespace
}  // namespace wyn
