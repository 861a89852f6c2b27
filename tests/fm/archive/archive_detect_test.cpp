/*
 * Tests how archives are recognised from their bytes and file name. DetectArchive looks at a
 * file's first header, and DetectSelfExtractor at a DOS executable and what follows its image.
 * ClassifyArchive combines the two and falls back on a ZIP end record. The helpers these rely on
 * are covered too: ExeImageEnd, SearchBytes, HasNeverArchiveExtension, ArchiveStartOffset, and the
 * mapping from a kind number to a reader and a display name. Each case feeds fixture bytes, or
 * bytes built by Header or Exe, through a MemorySource.
 */
#include "fm/archive/archive_detect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fm/archive/archive_common.h"
#include "fm/archive/archive_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::LoadArchiveFixture;

// One fixture with the kinds expected from DetectArchive and from DetectSelfExtractor; 0 means
// that test found nothing.
struct DetectCase {
    const char* file;
    ArchiveKind plain;
    ArchiveKind selfExtractor;
};

TEST(ArchiveDetect, ClassifiesEveryFixture) {
    const DetectCase cases[] = {
        {"basic.zip", 2, 0},       {"stored.zip", 2, 0},     {"longcomment.zip", 2, 0},
        // The first member's CRC is 0 (an empty file; a streamed member has it in its descriptor).
        {"emptyfirst.zip", 0, 0},  {"stream.zip", 0, 0},     {"basic.arj", 16, 0},
        {"level0.lzh", 4, 0},      {"level1.lzh", 4, 0},     {"level2.lzh", 4, 0},
        {"basic.arc", 1, 0},       {"method1.arc", 1, 0},    {"empty1st.arc", 0, 0},
        {"sfx_zip3.exe", 0, 3},    {"sfx_zip2.exe", 0, 2},   {"sfx_pak1.exe", 0, 1},
        {"sfx_pak8.exe", 0, 8},    {"sfx_pak12.exe", 0, 12}, {"sfx_lzh.exe", 0, 4},
        {"sfx_arj.exe", 0, 16},    {"sfx_sys.exe", 0, 0},    {"junk.exe", 0, 125},
    };
    for (const DetectCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = LoadArchiveFixture(c.file);
        ASSERT_FALSE(bytes.empty());
        MemorySource src(bytes);
        // The name goes under a DOS path because the detectors look at the name too, as the .EXE
        // case further down shows.
        const std::string path = std::string("C:\\ARCHIVES\\") + c.file;
        EXPECT_EQ(DetectArchive(path, src), c.plain);
        EXPECT_EQ(DetectSelfExtractor(src), c.selfExtractor);
        // ZIP archives the first-header tests miss are found by their end record.
        const bool byEndRecord = std::string(c.file) == "emptyfirst.zip" || std::string(c.file) == "stream.zip";
        // ClassifyArchive must give 2 for the two ZIPs found only by their end record. Otherwise
        // it gives the plain kind when that is nonzero, else the self-extractor kind: sfx_zip3.exe
        // gives 3, junk.exe 125 and sfx_sys.exe 0.
        EXPECT_EQ(ClassifyArchive(path, src), byEndRecord ? 2 : c.plain != 0 ? c.plain : c.selfExtractor);
    }
}

// What every ZIP reader accepts: a ZIP recognised from its end, whatever the
// first member or whatever stands in front of the archive.
TEST(ArchiveDetect, ZipArchivesByTheirEndRecord) {
    const std::vector<uint8_t> zip = LoadArchiveFixture("basic.zip");
    ASSERT_FALSE(zip.empty());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ArchiveKind kind;
    };
    std::vector<uint8_t> firstCrcZero = zip;
    // The thresholds test below shows that CRC bytes adding up to 1 already fail the first-header
    // test. With all four zeroed, only the end record can find this ZIP.
    std::memset(&firstCrcZero[14], 0, 4);  // the first local header's CRC, as a directory member has it
    std::vector<uint8_t> elfStub = {0x7F, 'E', 'L', 'F'};
    // An ELF magic padded with zeros to 900 bytes has no "MZ", so the self-extractor test has
    // nothing to go on. The ZIP behind it is found by its end record alone.
    elfStub.resize(900, 0);
    elfStub.insert(elfStub.end(), zip.begin(), zip.end());
    std::vector<uint8_t> dosStub = {'M', 'Z', 0x00, 0x00, 0x02, 0x00};  // a 1024-byte image, no marker
    // Padding to 1024 bytes puts the ZIP right at the image end that ExeImageEnd gives for 0 bytes
    // in the last of 2 pages.
    dosStub.resize(1024, 0);
    dosStub.insert(dosStub.end(), zip.begin(), zip.end());
    std::vector<uint8_t> sysStub = dosStub;
    // "SYS" inside the image makes the self-extractor test refuse the file. The expected result is
    // 0 even though the end record is still there.
    std::memcpy(&sysStub[100], "SYS", 3);
    // Dropping the last 22 bytes removes the end record, which has the same size as the
    // member-less ZIP in the directory test. The CRC zeroed below also fails the first-header
    // test, so neither path finds it.
    std::vector<uint8_t> noEnd(zip.begin(), zip.end() - 22);
    std::memset(&noEnd[14], 0, 4);
    const Case cases[] = {
        {"first member with CRC 0", firstCrcZero, 2},
        {"a stub that is no DOS program", elfStub, 2},
        {"a DOS stub without a known marker", dosStub, 2},
        {"a DOS image that refuses to be an archive", sysStub, 0},
        {"no end record", noEnd, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySource src(c.bytes);
        EXPECT_EQ(ClassifyArchive("C:\\A\\FILE.JAR", src), c.kind);
    }
}

TEST(ArchiveDetect, ExtensionTestLooksAtTheFileNameOnly) {
    // Only the part after the last '\' counts, in any letter case, and the extension must match in
    // full. ".EX" and ".EXEC" do not match, "C:\EXE" has no dot, and a dotted directory name is
    // ignored.
    EXPECT_TRUE(HasNeverArchiveExtension("C:\\GAMES\\PLAY.EXE"));
    EXPECT_TRUE(HasNeverArchiveExtension("C:\\DIR.X\\SETUP.exe"));
    EXPECT_TRUE(HasNeverArchiveExtension("AUTOEXEC.BAT"));
    EXPECT_TRUE(HasNeverArchiveExtension("C:\\DOS\\ANSI.SYS"));
    EXPECT_FALSE(HasNeverArchiveExtension("C:\\X.EXE\\DATA.ZIP"));
    EXPECT_FALSE(HasNeverArchiveExtension("C:\\.CACHE\\DATA.ZIP"));
    EXPECT_FALSE(HasNeverArchiveExtension("C:\\PROG.EX"));
    EXPECT_FALSE(HasNeverArchiveExtension("C:\\PROG.EXEC"));
    EXPECT_FALSE(HasNeverArchiveExtension("C:\\EXE"));

    // A plain ARC archive named .EXE is no archive: the plain test skips the
    // name and the self-extractor test wants "MZ".
    const std::vector<uint8_t> arc = LoadArchiveFixture("basic.arc");
    MemorySource src(arc);
    // The same ARC bytes are kind 0 under a .EXE name and kind 1 under a .ARC name, even inside a
    // directory called ARC.EXE.
    EXPECT_EQ(ClassifyArchive("C:\\ARC\\GAME.EXE", src), 0);
    EXPECT_EQ(ClassifyArchive("C:\\ARC.EXE\\GAME.ARC", src), 1);
}

// A 64-byte first header with the given bytes set.
std::vector<uint8_t> Header(std::initializer_list<std::pair<int, uint8_t>> set, size_t size = 64) {
    // Each pair sets one byte of a zero-filled buffer. A smaller size tests the least length
    // DetectArchive accepts: 29 bytes pass and 28 do not.
    std::vector<uint8_t> b(size, 0);
    for (auto [at, v] : set) b[at] = v;
    return b;
}

TEST(ArchiveDetect, FirstHeaderTestsAndTheirThresholds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ArchiveKind kind;
    };
    // The cases sit on either side of each rule. For ARC and ZIP, CRC bytes adding up to 2 pass
    // where 1 fails. An LZH header size of 40 passes where 99 fails. ARJ wants byte 2 at 31 rather
    // than 30 and byte 7 at 11 rather than 12. An ARC header with method 13 fails whatever its
    // CRC.
    const Case cases[] = {
        {"ARC, CRC bytes add up to 2", Header({{0, 0x1A}, {1, 8}, {23, 1}, {24, 1}}), 1},
        {"ARC, CRC bytes add up to 1", Header({{0, 0x1A}, {1, 8}, {23, 1}}), 0},
        {"ARC, method 13", Header({{0, 0x1A}, {1, 13}, {23, 9}}), 0},
        {"ZIP, CRC bytes add up to 2", Header({{0, 'P'}, {1, 'K'}, {2, 3}, {3, 4}, {14, 1}, {17, 1}}), 2},
        {"ZIP, CRC bytes add up to 1", Header({{0, 'P'}, {1, 'K'}, {2, 3}, {3, 4}, {16, 1}}), 0},
        // A 0x1A lead that fails the ARC test is not tried as LZH.
        {"0x1A lead decides", Header({{0, 0x1A}, {1, 13}, {2, '-'}, {3, 'l'}, {4, 'h'}, {6, '-'}}), 0},
        {"LZH -lh5-", Header({{0, 40}, {2, '-'}, {3, 'l'}, {4, 'h'}, {5, '5'}, {6, '-'}}), 4},
        {"LZH -lz4-", Header({{0, 40}, {2, '-'}, {3, 'l'}, {4, 'z'}, {5, '4'}, {6, '-'}}), 4},
        {"LZH header size 99", Header({{0, 99}, {2, '-'}, {3, 'l'}, {4, 'h'}, {5, '5'}, {6, '-'}}), 0},
        {"ARJ", Header({{0, 0x60}, {1, 0xEA}, {2, 31}, {7, 11}}), 16},
        {"ARJ, host OS 12", Header({{0, 0x60}, {1, 0xEA}, {2, 31}, {7, 12}}), 0},
        {"ARJ, basic header 30", Header({{0, 0x60}, {1, 0xEA}, {2, 30}}), 0},
        {"28 bytes are too few", Header({{0, 0x1A}, {1, 8}, {23, 1}, {24, 1}}, 28), 0},
        {"29 bytes are enough", Header({{0, 0x1A}, {1, 8}, {23, 1}, {24, 1}}, 29), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySource src(c.bytes);
        // A name that none of these cases is refused for, so the bytes alone decide.
        EXPECT_EQ(DetectArchive("C:\\FILE.DAT", src), c.kind);
    }
}

// A DOS executable of the given pages, holding text in its image, followed by tail.
std::vector<uint8_t> Exe(uint16_t pages, uint16_t lastPage, const std::string& text, const std::vector<uint8_t>& tail) {
    // Bytes 2-3 hold the bytes used in the last page and bytes 4-5 the page count, low byte first.
    // The buffer is exactly ExeImageEnd long, so tail starts at the image end, and text is written
    // at offset 64 inside the image. Exe(2, 100, ...) gives a 612-byte image.
    const uint8_t h[6] = {'M', 'Z', static_cast<uint8_t>(lastPage), static_cast<uint8_t>(lastPage >> 8),
                          static_cast<uint8_t>(pages), static_cast<uint8_t>(pages >> 8)};
    std::vector<uint8_t> b(ExeImageEnd(h), 0);
    std::memcpy(b.data(), h, sizeof h);
    std::memcpy(b.data() + 64, text.data(), text.size());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

TEST(ArchiveDetect, SelfExtractorEdges) {
    const std::vector<uint8_t> junk(40, 'j');
    const std::vector<uint8_t> arc = LoadArchiveFixture("basic.arc");
    {
        SCOPED_TRACE("\"SYS\" anywhere in the image, even with a PAK marker");
        const std::vector<uint8_t> exe = Exe(2, 100, "NoGate SYS", arc);
        MemorySource src(exe);
        EXPECT_EQ(DetectSelfExtractor(src), 0);
    }
    {
        SCOPED_TRACE("image plus 30 bytes not below the file size");
        // The image is 612 bytes, so image plus 30 is 642. With 29 tail bytes the file is 641
        // bytes and the result is 0; with 31 it is 643 bytes and the result is the unknown kind
        // 125.
        const std::vector<uint8_t> exe = Exe(2, 100, "", std::vector<uint8_t>(29, 'j'));
        MemorySource src(exe);
        EXPECT_EQ(DetectSelfExtractor(src), 0);
        const std::vector<uint8_t> exeLonger = Exe(2, 100, "", std::vector<uint8_t>(31, 'j'));
        MemorySource longer(exeLonger);
        EXPECT_EQ(DetectSelfExtractor(longer), 125);
    }
    {
        SCOPED_TRACE("an LZH marker with no LZH header at the image end");
        // An "LHA" marker alone is not enough; the bytes at the image end must also pass as an LZH
        // header.
        const std::vector<uint8_t> exe = Exe(2, 100, "LHA", junk);
        MemorySource src(exe);
        EXPECT_EQ(DetectSelfExtractor(src), 0);
    }
    {
        SCOPED_TRACE("no marker, 0x1A at the image end but no ARC header");
        std::vector<uint8_t> tail = junk;
        // The tail's first byte lands exactly at the image end, offset 612.
        tail[0] = 0x1A;
        const std::vector<uint8_t> exe = Exe(2, 100, "", tail);
        MemorySource src(exe);
        EXPECT_EQ(DetectSelfExtractor(src), 0);
    }
    {
        SCOPED_TRACE("not MZ");
        std::vector<uint8_t> b = Exe(2, 100, "", junk);
        // With "MZ" turned into "MX" the result is 0 whatever follows.
        b[1] = 'X';
        MemorySource src(b);
        EXPECT_EQ(DetectSelfExtractor(src), 0);
    }
}

// The cases fit (pages - 1) * 512 + lastPage when lastPage is nonzero, and pages * 512 when it is
// zero, taken modulo 65536. 128 pages wrap to 0, and 0 pages with lastPage 1 give 65536 - 512 + 1
// = 65025.
TEST(ArchiveDetect, ImageEndIn16BitArithmetic) {
    struct Case {
        uint16_t lastPage, pages, end;
    };
    const Case cases[] = {{100, 2, 612}, {0, 2, 1024}, {511, 1, 511}, {0, 128, 0}, {1, 0, 65025}, {0, 0xFFFF, 65024}};
    for (const Case& c : cases) {
        const uint8_t h[6] = {'M', 'Z', static_cast<uint8_t>(c.lastPage), static_cast<uint8_t>(c.lastPage >> 8),
                              static_cast<uint8_t>(c.pages), static_cast<uint8_t>(c.pages >> 8)};
        EXPECT_EQ(ExeImageEnd(h), c.end) << c.lastPage << " bytes in the last of " << c.pages << " pages";
    }
}

TEST(SearchBytes, FirstOccurrenceOrNotFound) {
    // Matches are case-sensitive, and a failed partial match restarts one byte on: "SYSY" at 2
    // fails, yet "SYST" is found at 4 inside it. An empty pattern, or one longer than the length,
    // gives kSearchNotFound. A match must also end within the length: with 13 bytes, "LHa" at 11
    // is cut off.
    const std::string hay = "xxSYSYSTEMxLHa";
    const auto* b = reinterpret_cast<const uint8_t*>(hay.data());
    struct Case {
        size_t length;
        const char* pattern;
        size_t at;
    };
    const Case cases[] = {
        {hay.size(), "SYS", 2},          {hay.size(), "SYST", 4},   {hay.size(), "LHa", 11},
        {hay.size() - 1, "LHa", kSearchNotFound},                   {hay.size(), "xx", 0},
        {hay.size(), "LHA", kSearchNotFound}, {hay.size(), "", kSearchNotFound},
        {2, "xxS", kSearchNotFound},     {0, "x", kSearchNotFound},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchBytes(b, c.length, c.pattern), c.at) << c.pattern << " in " << c.length;
    }
    // Only the first 0xFFFF bytes count.
    std::vector<uint8_t> big(0x10000, 0);
    big[0xFFFF] = 'Z';
    EXPECT_EQ(SearchBytes(big.data(), big.size(), "Z"), kSearchNotFound);
    big[0xFFFE] = 'Z';
    // The last byte scanned is at 0xFFFE; a 'Z' at 0xFFFF, the 65536th byte, is never seen.
    EXPECT_EQ(SearchBytes(big.data(), big.size(), "Z"), 0xFFFEu);
}

TEST(ArchiveStart, DecidedByContentNotByName) {
    // "MZ": after the image; ZIP one byte later unless "PK" 3 4 is at the image end.
    const std::vector<uint8_t> zip3 = LoadArchiveFixture("sfx_zip3.exe");
    const std::vector<uint8_t> zip2 = LoadArchiveFixture("sfx_zip2.exe");
    const std::vector<uint8_t> pak12 = LoadArchiveFixture("sfx_pak12.exe");
    MemorySource s3(zip3), s2(zip2), s12(pak12);
    EXPECT_EQ(ArchiveStartOffset(s3, ArchiveFormat::Zip), 700u);
    EXPECT_EQ(ArchiveStartOffset(s2, ArchiveFormat::Zip), 601u);
    EXPECT_EQ(ArchiveStartOffset(s12, ArchiveFormat::Arc), 1024u);
    const std::vector<uint8_t> plain = LoadArchiveFixture("basic.zip");
    MemorySource sp(plain);
    // A file that does not start with "MZ" has its archive at offset 0.
    EXPECT_EQ(ArchiveStartOffset(sp, ArchiveFormat::Zip), 0u);
    // An LZH header whose size and checksum bytes read "MZ" is a plain archive.
    std::vector<uint8_t> lzh = LoadArchiveFixture("level0.lzh");
    lzh[0] = 'M';
    lzh[1] = 'Z';
    MemorySource sl(lzh);
    EXPECT_EQ(ArchiveStartOffset(sl, ArchiveFormat::Lzh), 0u);
}

TEST(ArchiveKind, ReadersAndNames) {
    // Several kinds share one reader: 1, 8 and 12 all go to Arc, and 2 and 3 go to Zip. 0 and 125,
    // the kind junk.exe gets, have no reader.
    EXPECT_EQ(FormatOfKind(1), ArchiveFormat::Arc);
    EXPECT_EQ(FormatOfKind(8), ArchiveFormat::Arc);
    EXPECT_EQ(FormatOfKind(12), ArchiveFormat::Arc);
    EXPECT_EQ(FormatOfKind(2), ArchiveFormat::Zip);
    EXPECT_EQ(FormatOfKind(3), ArchiveFormat::Zip);
    EXPECT_EQ(FormatOfKind(4), ArchiveFormat::Lzh);
    EXPECT_EQ(FormatOfKind(16), ArchiveFormat::Arj);
    EXPECT_EQ(FormatOfKind(0), ArchiveFormat::None);
    EXPECT_EQ(FormatOfKind(125), ArchiveFormat::None);
    // Display names belong to the kind, not the reader: 12 and 3 name their archivers, and 125
    // shows "Unknown".
    EXPECT_EQ(ArchiverDisplayName(12), "PAK/PKPak");
    EXPECT_EQ(ArchiverDisplayName(3), "PKZip");
    EXPECT_EQ(ArchiverDisplayName(4), "LHArc");
    EXPECT_EQ(ArchiverDisplayName(16), "ARJ");
    EXPECT_EQ(ArchiverDisplayName(125), "Unknown");
}

}  // namespace
}  // namespace wyn
