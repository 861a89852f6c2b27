// Every reader over every cut of every fixture: a damaged archive ends the list
// with what was read so far and never reads past what is there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fm/archive/archive_fixture.h"
#include "fm/archive/arj_directory.h"
#include "fm/archive/lzh_directory.h"
#include "fm/archive/pak_directory.h"
#include "fm/archive/zip_directory.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::ArchiveFixturePath;
using test::LoadArchiveFixture;

struct Listing {
    std::vector<std::string> names;
    ArchiveReadStatus status = ArchiveReadStatus::Ok;
};

template <class Dir>
Listing NamesOf(const Dir& dir) {
    Listing l;
    for (const auto& e : dir.entries) l.names.push_back(e.name);
    l.status = dir.status;
    return l;
}

Listing List(ArchiveFormat format, ArchiveSource& src) {
    switch (format) {
    case ArchiveFormat::Arc: return NamesOf(ReadPakDirectory(src));
    case ArchiveFormat::Zip: return NamesOf(ReadZipDirectory(src));
    case ArchiveFormat::Lzh: return NamesOf(ReadLzhDirectory(src));
    case ArchiveFormat::Arj: return NamesOf(ReadArjDirectory(src));
    case ArchiveFormat::Host:
    case ArchiveFormat::None: break;
    }
    return {};
}

struct Fixture {
    const char* file;
    ArchiveFormat format;
};

const Fixture kFixtures[] = {
    {"basic.arc", ArchiveFormat::Arc},   {"method1.arc", ArchiveFormat::Arc}, {"sfx_pak12.exe", ArchiveFormat::Arc},
    {"basic.zip", ArchiveFormat::Zip},   {"stream.zip", ArchiveFormat::Zip},  {"sfx_zip2.exe", ArchiveFormat::Zip},
    {"level0.lzh", ArchiveFormat::Lzh},  {"level1.lzh", ArchiveFormat::Lzh},  {"level2.lzh", ArchiveFormat::Lzh},
    {"basic.arj", ArchiveFormat::Arj},   {"sfx_arj.exe", ArchiveFormat::Arj},
};

TEST(ArchiveTruncation, EveryCutEndsTheListWithWhatWasRead) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        const std::vector<uint8_t> whole = LoadArchiveFixture(f.file);
        MemorySource wholeSrc(whole);
        const Listing full = List(f.format, wholeSrc);
        ASSERT_EQ(full.status, ArchiveReadStatus::Ok);
        ASSERT_FALSE(full.names.empty());
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            // A copy of exactly the cut length, so a read past it is caught by the sanitizers.
            const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
            MemorySource src(part);
            const Listing l = List(f.format, src);
            ASSERT_LE(l.names.size(), full.names.size());
            for (size_t i = 0; i < l.names.size(); ++i) ASSERT_EQ(l.names[i], full.names[i]);
            // Only a cut at a member boundary of an LZH archive (which needs no end
            // marker) or inside the last bytes of a complete listing can look whole.
            if (l.status == ArchiveReadStatus::Ok && f.format != ArchiveFormat::Lzh) {
                EXPECT_EQ(l.names.size(), full.names.size());
            }
        }
    }
}

TEST(ArchiveTruncation, HostFileGivesTheSameListAsMemory) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.file);
        HostFileSource file;
        ASSERT_EQ(file.Open(ArchiveFixturePath(f.file)), kDosOk);
        const std::vector<uint8_t> whole = LoadArchiveFixture(f.file);
        MemorySource mem(whole);
        const Listing a = List(f.format, file);
        const Listing b = List(f.format, mem);
        EXPECT_EQ(a.names, b.names);
        EXPECT_EQ(a.status, b.status);
    }
    HostFileSource file;
    EXPECT_EQ(file.Open(ArchiveFixturePath("no-such-file.zip")), kDosFileNotFound);
    EXPECT_EQ(file.Open(ArchiveFixturePath("")), kDosAccessDenied);  // a directory is never read
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadZipDirectory(file).status, ArchiveReadStatus::IoError);
}

}  // namespace
}  // namespace wyn
