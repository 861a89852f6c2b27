// What the four DOS archive readers (ARJ, LZH, PAK, ZIP) have in common, as
// one table per format: every field of the members of the archivers' own
// fixtures (plain and self-extracting), and how a damaged or foreign file ends
// the walk. Each format's own cases are in its <format>_directory_test.cpp.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "fm/archive/archive_fixture.h"
#include "fm/archive/arj_directory.h"
#include "fm/archive/lzh_directory.h"
#include "fm/archive/pak_directory.h"
#include "fm/archive/zip_directory.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::ArjArchive;
using test::ArjHeader;
using test::DosDate;
using test::DosTime;
using test::LoadArchiveFixture;
using test::ZipEndRecordAt;

// The fields every format lists for a member.
struct Member {
    const char* name;
    // The test also rebuilds the DOS date and time from this stamp and compares them with the
    // entry's raw fields.
    UnpackedDateTime stamp;
    uint32_t compressed, uncompressed, crc;
};

// A row of a listing: the common fields, the format's own, and whether it is a
// header of the archive rather than a member (only its name and own fields count).
template <class Own>
struct Row {
    // Fields only this format has, as its Own struct defines them; the format's ExpectOwn checks
    // them.
    Member member;
    Own own;
    // For a header row only the name and ExpectOwn's checks apply. Stamp, sizes and CRC are
    // skipped, so they can be left empty.
    bool archiveHeader = false;
};

// Fixtures that list alike, and their rows in archive order.
template <class Own>
struct Listing {
    // Every file here is handed to the reader whole, executable stub included, and must give
    // exactly these rows. A self-extracting fixture therefore lists the same as its plain
    // counterpart.
    std::vector<const char*> files;
    std::vector<Row<Own>> rows;
};

// A file whose walk ends early: the bytes, and the status and entries it gives.
struct Ending {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
    // Entries listed before the walk stopped still count, so entries can be nonzero under a
    // failing status.
    ArchiveReadStatus status;
    size_t entries;
};

// A fixture with bytes poked (offset, value), less its last dropAtEnd bytes.
std::function<std::vector<uint8_t>()> Poked(const char* file, std::vector<std::pair<size_t, uint8_t>> pokes,
                                            size_t dropAtEnd = 0) {
    // The lambda keeps its own copies of the file name and pokes and reloads the fixture on each
    // call. Pokes land before the tail is cut, so offsets count from the start of the whole
    // fixture.
    return [file, pokes, dropAtEnd] {
        std::vector<uint8_t> b = LoadArchiveFixture(file);
        for (auto [at, v] : pokes) b[at] = v;
        b.resize(b.size() - dropAtEnd);
        return b;
    };
}

// Hands back a copy of the same bytes on each call.
std::function<std::vector<uint8_t>()> Bytes(std::vector<uint8_t> b) {
    return [b] { return b; };
}

// Stamps shared by every format's fixtures. All their seconds are even, since a DOS time stores
// seconds in two-second steps, so DosTime in the main test can hold them exactly.
constexpr UnpackedDateTime kReadme{2021, 3, 4, 5, 6, 8};
constexpr UnpackedDateTime kData{1999, 12, 31, 23, 59, 58};
constexpr UnpackedDateTime kNote{2010, 7, 15, 12, 30, 0};

// Adapter for the typed tests: the reader, accessors for this format's date, time and CRC fields
// under its own names, and its tables of listings and endings. The other three formats follow the
// same pattern.
struct ArjFormat {
    using Directory = ArjDirectory;
    using Entry = ArjEntry;
    struct Own {
        uint16_t basic;
        uint8_t first, flags, method, fileType;
        uint16_t fileSpec, access;
        const char* comment;
    };
    static Directory Read(ArchiveSource& s) { return ReadArjDirectory(s); }
    static uint16_t Date(const Entry& e) { return e.dosDate; }
    static uint16_t Time(const Entry& e) { return e.dosTime; }
    static uint32_t Crc(const Entry& e) { return e.fileCrc; }
    // The first row is the main header, which the reader lists as entry 0. The same rows serve
    // sfx_arj.exe, so its main header must also carry the name "basic.arj".
    static std::vector<Listing<Own>> Listings() {
        // Checked against "arj v basic.arj". The main header's stamp is when the
        // fixture was made, so only the members' stamps are compared.
        return {{{"basic.arj", "sfx_arj.exe"},
                 {{{"basic.arj", {}, 0, 0, 0}, {61, 34, 0x10, 0, 2, 0, 0x21, "archive comment\n"}, true},
                  {{"README.TXT", kReadme, 50, 80, 0x18AF66F9}, {72, 46, 0x10, 1, 0, 0, 0x20, "first comment\n"}},
                  // Its one-character comment is dropped.
                  {{"DATA.BIN", kData, 13, 300, 0xBBA03323}, {57, 46, 0x10, 1, 0, 0, 0x20, ""}},
                  {{"SUB/NOTE.TXT", kNote, 6, 6, 0x67648646}, {60, 46, 0x00, 0, 0, 4, 0x20, ""}}}}};
    }
    // Checks the values every header in these fixtures shares, then the row's own values. Name and
    // comment lengths are compared with the decoded strings. The archive header returns before
    // reserved and fileSpecPosition, which only member rows check.
    static void ExpectOwn(const Entry& e, const Own& w, bool archiveHeader) {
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
        EXPECT_EQ(e.nameLength, e.name.size());
        EXPECT_EQ(e.comment, w.comment);
        EXPECT_EQ(e.commentLength, e.comment.size());
        if (archiveHeader) return;
        EXPECT_EQ(e.reserved, 'J');  // what ARJ 3.10 writes there
        EXPECT_EQ(e.fileSpecPosition, w.fileSpec);
    }
    static std::vector<Ending> Endings() {
        // second is taken as the size of the main header, so bytes second + 2 and + 3 fall in the
        // next header's basic header size; byte 2 carries that size in the detect test too. Only
        // the main header is listed before the walk stops.
        std::vector<uint8_t> large = ArjArchive({{.name = "A"}, {.name = "B"}});
        const size_t second = ArjHeader({.name = "TEST.ARJ", .fileType = 2}).size();
        large[second + 2] = 0x30;
        large[second + 3] = 0x0A;  // 2608
        // Cutting 6 bytes off a one-member archive with 4 data bytes leaves that member's data
        // running past the end. The member is still listed, which makes 2 entries with the main
        // header.
        std::vector<uint8_t> cut = ArjArchive({{.name = "A", .dataSize = 4}});
        cut.resize(cut.size() - 6);
        return {
            {"not an Arj file", Poked("basic.zip", {}), ArchiveReadStatus::NotArchive, 0},
            {"a basic header larger than ARJ writes", Bytes(large), ArchiveReadStatus::Corrupt, 1},
            {"a member's data beyond the end of the file", Bytes(cut), ArchiveReadStatus::Truncated, 2},
        };
    }
};

struct LzhFormat {
    using Directory = LzhDirectory;
    using Entry = LzhEntry;
    struct Own {
        const char* method;
        uint8_t level, headerSize;
    };
    static Directory Read(ArchiveSource& s) { return ReadLzhDirectory(s); }
    static uint16_t Date(const Entry& e) { return e.dosDate; }
    static uint16_t Time(const Entry& e) { return e.dosTime; }
    static uint32_t Crc(const Entry& e) { return e.crc; }
    // Level 0 has no row for the directory SUB\, while levels 1 and 2 do. Every name uses '\' as
    // the reader returns it.
    static std::vector<Listing<Own>> Listings() {
        // Checked against "lhasa v": packed sizes, CRCs and methods. Level 1's
        // packed size as stored counts its extended headers (5 + 7 bytes here),
        // and it takes the directory from one of them; level 2 reads its own.
        return {
            {{"level0.lzh"},
             {{{"README.TXT", kReadme, 47, 80, 0x8C6C}, {"-lh5-", 0, 32}},
              {{"DATA.BIN", kData, 12, 300, 0x24A6}, {"-lh5-", 0, 30}},
              {{"SUB\\NOTE.TXT", kNote, 6, 6, 0xFF53}, {"-lh0-", 0, 34}}}},
            {{"level1.lzh", "sfx_lzh.exe"},
             {{{"README.TXT", kReadme, 52, 80, 0x8C6C}, {"-lh5-", 1, 35}},
              {{"DATA.BIN", kData, 17, 300, 0x24A6}, {"-lh5-", 1, 33}},
              {{"SUB\\", kNote, 12, 0, 0x0000}, {"-lhd-", 1, 25}},
              {{"SUB\\NOTE.TXT", kNote, 18, 6, 0xFF53}, {"-lh0-", 1, 33}}}},
            {{"level2.lzh"},
             {{{"README.TXT", kReadme, 47, 80, 0x8C6C}, {"-lh5-", 2, 44}},
              {{"DATA.BIN", kData, 12, 300, 0x24A6}, {"-lh5-", 2, 42}},
              {{"SUB\\", kNote, 0, 0, 0x0000}, {"-lhd-", 2, 41}},
              {{"SUB\\NOTE.TXT", kNote, 6, 6, 0xFF53}, {"-lh0-", 2, 49}}}},
        };
    }
    // LZH has no archive header row, so the flag is ignored. Both attribute fields must read 0x20
    // for every member, directories included.
    static void ExpectOwn(const Entry& e, const Own& w, bool) {
        EXPECT_EQ(e.nameLength, e.name.size());
        EXPECT_EQ(e.Method(), w.method);
        EXPECT_EQ(e.level, w.level);
        EXPECT_EQ(e.headerSize, w.headerSize);
        EXPECT_EQ(e.attribute, 0x20);
        EXPECT_EQ(e.attribute16, 0x20);
    }
    static std::vector<Ending> Endings() {
        // The second header starts after the size and checksum bytes, the header size held in byte
        // 0, and README.TXT's 47 packed bytes. The cases poke bytes of that header: 0 for its
        // size, 2 and 6 for the dashes, and 20 for its level.
        const size_t second = 2 + LoadArchiveFixture("level0.lzh")[0] + 47;  // README.TXT's header and data
        // A header size of 0 ends the walk with Ok after one entry, as an end marker would.
        // Without the last byte the walk still ends Ok after 3 members. Losing one more byte cuts
        // the last member short and gives Truncated.
        return {
            {"header size 0", Poked("level0.lzh", {{second, 0}}), ArchiveReadStatus::Ok, 1},
            {"no \"-\" at bytes 2 and 6", Poked("level0.lzh", {{second + 2, 'x'}, {second + 6, 'x'}}),
             ArchiveReadStatus::Corrupt, 1},
            {"one \"-\" is enough to go on", Poked("level0.lzh", {{second + 6, 'x'}}), ArchiveReadStatus::Ok, 3},
            {"a header size too small for its fields", Poked("level0.lzh", {{second, 10}}), ArchiveReadStatus::Corrupt,
             1},
            {"an unknown header level", Poked("level0.lzh", {{second + 20, 3}}), ArchiveReadStatus::Corrupt, 1},
            {"no end marker", Poked("level0.lzh", {}, 1), ArchiveReadStatus::Ok, 3},
            {"no end marker and a member cut short", Poked("level0.lzh", {}, 2), ArchiveReadStatus::Truncated, 3},
        };
    }
};

struct PakFormat {
    using Directory = PakDirectory;
    using Entry = PakEntry;
    struct Own {
        uint8_t method;
    };
    static Directory Read(ArchiveSource& s) { return ReadPakDirectory(s); }
    static uint16_t Date(const Entry& e) { return e.date; }
    static uint16_t Time(const Entry& e) { return e.time; }
    static uint32_t Crc(const Entry& e) { return e.crc; }
    // sfx_pak1, sfx_pak8 and sfx_pak12, which are kinds 1, 8 and 12 in the detect test, all list
    // the same rows as basic.arc.
    static std::vector<Listing<Own>> Listings() {
        return {
            // Made by arc 5.21, which sorts its members: packed, stored, stored, crunched.
            {{"basic.arc", "sfx_pak1.exe", "sfx_pak8.exe", "sfx_pak12.exe"},
             {{{"DATA.BIN", kData, 6, 300, 0x24A6}, {3}},
              {{"EMPTY.TXT", {2000, 1, 1, 0, 0, 0}, 0, 0, 0x0000}, {2}},
              {{"NOTE.TXT", kNote, 6, 6, 0xFF53}, {2}},
              {{"README.TXT", kReadme, 68, 80, 0x8C6C}, {8}}}},
            // Method 1's 25-byte header has no size unpacked: the packed one stands for it.
            {{"method1.arc"},
             {{{"OLD.TXT", {1990, 7, 15, 12, 30, 0}, 6, 6, 0xFF53}, {1}},
              {{"NEW.TXT", {2010, 1, 2, 3, 4, 10}, 6, 6, 0xFF53}, {2}}}},
        };
    }
    static void ExpectOwn(const Entry& e, const Own& w, bool) {
        EXPECT_EQ(e.marker, 0x1A);
        EXPECT_EQ(e.method, w.method);
    }
    static std::vector<Ending> Endings() {
        // The last two bytes of method1.arc end the archive. With the first of them turned to 'Z',
        // the trailing method 0 still ends the walk after both members. Offset 25 + 6 is the
        // second header, after OLD.TXT's 25-byte header and 6 packed bytes. 0x7F at 15 + 3 makes
        // the first member's packed size far exceed the file, yet that member is still listed.
        return {
            {"not a Pak file", Poked("basic.zip", {}), ArchiveReadStatus::NotArchive, 0},
            {"an archive of nothing but its end marker", Bytes({0x1A, 0x00}), ArchiveReadStatus::Ok, 0},
            {"method 0 ends the walk whatever the first byte", [] {
                 std::vector<uint8_t> b = LoadArchiveFixture("method1.arc");
                 b[b.size() - 2] = 'Z';
                 return b;
             },
             ArchiveReadStatus::Ok, 2},
            {"a later header without the marker ends the list", Poked("method1.arc", {{25 + 6, 'Z'}}),
             ArchiveReadStatus::Corrupt, 1},
            {"a compressed size beyond the end of the file", Poked("method1.arc", {{15 + 3, 0x7F}}),
             ArchiveReadStatus::Truncated, 1},
        };
    }
};

struct ZipFormat {
    using Directory = ZipDirectory;
    using Entry = ZipEntry;
    struct Own {
        uint16_t versionNeeded, method, internal;
        uint32_t external, localOffset;
        const char* comment;
    };
    static Directory Read(ArchiveSource& s) { return ReadZipDirectory(s); }
    static uint16_t Date(const Entry& e) { return e.date; }
    static uint16_t Time(const Entry& e) { return e.time; }
    static uint32_t Crc(const Entry& e) { return e.crc32; }
    // The same rows serve sfx_zip3.exe, so its local header offsets must read as in basic.zip: 0,
    // 87, 132 and 166.
    static std::vector<Listing<Own>> Listings() {
        // Checked against "unzip -Zv basic.zip".
        return {{{"basic.zip", "sfx_zip3.exe"},
                 {{{"README.TXT", kReadme, 47, 80, 0x18AF66F9}, {20, 8, 1, 0x81A40000, 0, "first comment"}},
                  {{"DATA.BIN", kData, 7, 300, 0xBBA03323}, {20, 8, 1, 0x81A40000, 87, "second comment"}},
                  {{"SUB/", kNote, 0, 0, 0}, {10, 0, 0, 0x41ED0010, 132, ""}},
                  {{"SUB/NOTE.TXT", kNote, 6, 6, 0x67648646}, {10, 0, 1, 0x81A40000, 166, "note in sub"}}}}};
    }
    // DosAttributes must equal the low byte of the external attributes: 0x10 for SUB/ and 0 for
    // the files.
    static void ExpectOwn(const Entry& e, const Own& w, bool) {
        EXPECT_EQ(e.signature, 0x02014B50u);
        EXPECT_EQ(e.versionMadeBy, 0x031E);  // Unix, 3.0
        EXPECT_EQ(e.versionNeeded, w.versionNeeded);
        EXPECT_EQ(e.flags, 0);
        EXPECT_EQ(e.method, w.method);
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
    static std::vector<Ending> Endings() {
        // A 22-byte end record with the signature "PK" 5 6 and every other field zero is an
        // archive with no members.
        std::vector<uint8_t> empty = {'P', 'K', 5, 6};
        empty.resize(22, 0);
        const size_t end = ZipEndRecordAt(LoadArchiveFixture("basic.zip"));
        // end is the offset of basic.zip's end record. Turning its 5 6 into 6 6 still ends the
        // walk with Ok and all 4 members. An 'X' at end gives Corrupt but keeps the 4 members
        // already read.
        return {
            {"an archive without members", Bytes(empty), ArchiveReadStatus::Ok, 0},
            {"a ZIP64 end record ends it as the end record does", Poked("basic.zip", {{end + 2, 6}, {end + 3, 6}}),
             ArchiveReadStatus::Ok, 4},
            {"anything else is no central header", Poked("basic.zip", {{end, 'X'}}), ArchiveReadStatus::Corrupt, 4},
            {"not a ZIP file", Poked("basic.arc", {}), ArchiveReadStatus::NotArchive, 0},
        };
    }
};

template <class Format>
class ArchiveDirectory : public ::testing::Test {};

// Names the typed instances Arj, Lzh, Pak and Zip in test output instead of by index; any type not
// matched falls to "Zip".
struct FormatNames {
    template <class Format>
    static std::string GetName(int) {
        if (std::is_same_v<Format, ArjFormat>) return "Arj";
        if (std::is_same_v<Format, LzhFormat>) return "Lzh";
        if (std::is_same_v<Format, PakFormat>) return "Pak";
        return "Zip";
    }
};

using Formats = ::testing::Types<ArjFormat, LzhFormat, PakFormat, ZipFormat>;
TYPED_TEST_SUITE(ArchiveDirectory, Formats, FormatNames);

TYPED_TEST(ArchiveDirectory, ListsEveryFieldOfTheArchiversOwnFixtures) {
    using F = TypeParam;
    // Holds the zone fixed for the whole test, as the cross-check fixture does, so stamps unpack
    // the same on every host.
    const test::UtcZone utc;
    for (const auto& listing : F::Listings()) {
        for (const char* file : listing.files) {
            SCOPED_TRACE(file);
            const std::vector<uint8_t> bytes = LoadArchiveFixture(file);
            ASSERT_FALSE(bytes.empty());
            MemorySource src(bytes);
            const typename F::Directory dir = F::Read(src);
            EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
            // Ends this typed test at the first fixture with a wrong count, before entries past
            // the end could be indexed.
            ASSERT_EQ(dir.entries.size(), listing.rows.size());
            for (size_t i = 0; i < listing.rows.size(); ++i) {
                const typename F::Entry& e = dir.entries[i];
                const auto& row = listing.rows[i];
                const Member& w = row.member;
                SCOPED_TRACE(w.name);
                EXPECT_EQ(e.name, w.name);
                // This holds for header rows too: the unpacked stamp must always be the one packed
                // in the entry's own date and time.
                EXPECT_EQ(e.stamp, UnpackDosDateTime(F::Date(e), F::Time(e)));
                F::ExpectOwn(e, row.own, row.archiveHeader);
                if (row.archiveHeader) continue;
                EXPECT_EQ(e.stamp, w.stamp);
                // The raw date and time must be exactly what test::DosDate and test::DosTime pack
                // from the expected stamp; for example, kNote's 12:30:00.
                EXPECT_EQ(F::Date(e), DosDate(w.stamp.year, w.stamp.month, w.stamp.day));
                EXPECT_EQ(F::Time(e), DosTime(w.stamp.hour, w.stamp.minute, w.stamp.second));
                EXPECT_EQ(e.compressedSize, w.compressed);
                EXPECT_EQ(e.uncompressedSize, w.uncompressed);
                EXPECT_EQ(F::Crc(e), w.crc);
            }
        }
    }
}

TYPED_TEST(ArchiveDirectory, HowTheWalkEnds) {
    using F = TypeParam;
    // Status and count are checked together. Entries read before the walk stopped are kept, so a
    // Corrupt or Truncated result still lists them.
    for (const Ending& c : F::Endings()) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = c.bytes();
        MemorySource src(bytes);
        const typename F::Directory dir = F::Read(src);
        EXPECT_EQ(dir.status, c.status);
        EXPECT_EQ(dir.entries.size(), c.entries);
    }
}

}  // namespace
}  // namespace wyn
