// The texts kept beside the user's files (DESCRIPT.ION, DIRINFO, WYNFM.EXT) may be
// huge or damaged: each is read once as a stream, in the memory of a line, and
// a read can be stopped.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "fm/file_services/descriptions.h"
#include "fm/panels/panel_content.h"
#include "fm/panels/panel_reader.h"
#include "fm/shell/associations.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

constexpr off_t kHuge = 160 << 20;  // far more than the memory the readers are given below

// A file of kHuge zero bytes (no line end in them) followed by the given tail.
// A file already there keeps its start.
void WriteHuge(const std::string& path, const std::string& tail) {
    { std::ofstream create(path, std::ios::app | std::ios::binary); }
    ASSERT_EQ(truncate(path.c_str(), kHuge), 0);
    std::ofstream(path, std::ios::app | std::ios::binary) << tail;
}

// The address space the process has now, in bytes.
rlim_t AddressSpaceNow() {
    unsigned long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

class SideTexts : public ::testing::Test {
protected:
    SideTexts() : dos({{'C', tmp.path()}}, tmp.path()) {
        tmp.MakeDir("D");
        tmp.WriteFile("D/big.txt", "x");
        tmp.WriteFile("D/other.txt", "y");
        // The one line that counts comes after the huge part.
        WriteHuge(tmp / "D/DESCRIPT.ION", "\r\nbig.txt found after it\r\n");
        WriteHuge(tmp / "D/DIRINFO", "\r\nsecond line\r\n");
        WriteHuge(tmp / "WYNFM.EXT", "\r\nTXT: view !\r\n");
    }
    TempDir tmp;
    Dos dos;
};

// Runs every reader of a side text with 64 MB more address space than now: a reader
// that holds the file, or one line of it, runs out. Ends the process: 0 when all found
// the line after the huge part.
[[noreturn]] void ReadEachInLittleMemory(const Dos& dos) {
    const rlimit small{AddressSpaceNow() + (64u << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &small);
    Panel p;
    p.path = "C:\\D\\";
    ReadDirectoryPanel(dos, p, ReadOptions{});
    std::string seen;
    for (const FileEntry& e : p.entries)
        if (e.name == "big.txt") seen = e.description.value_or("");
    if (seen != "found after it") std::_Exit(2);
    if (GetDescription(dos, "C:\\D\\BIG.TXT") != "found after it") std::_Exit(3);
    DosPanelContent content(dos, {});
    const auto info = content.DirInfoLines("C:\\D\\", 3, {});
    // The Info panel gives up on a text whose first line does not end within a megabyte.
    if (!info || !info->empty()) std::_Exit(4);
    AssociationTable table;
    if (!table.Load(dos, "C:\\WYNFM.EXT", nullptr).Complete() || table.Count() != 1) std::_Exit(5);
    std::_Exit(0);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST_F(SideTexts, HugeFilesAreReadInTheMemoryOfALine) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer's shadow memory does not fit an address-space limit";
    EXPECT_EXIT(ReadEachInLittleMemory(dos), ::testing::ExitedWithCode(0), "");
}

TEST_F(SideTexts, EscStopsTheReading) {
    int asked = 0;
    const auto esc = [&] { return ++asked >= 2; };
    Panel p;
    p.path = "C:\\D\\";
    ReadOptions o;
    o.stop = esc;
    ReadDirectoryPanel(dos, p, o);
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(p.entries.size(), 5u);  // with "..", DESCRIPT.ION and DIRINFO
    for (const FileEntry& e : p.entries) EXPECT_FALSE(e.description.has_value()) << e.name;

    asked = 0;
    DosPanelContent content(dos, {});
    const auto info = content.DirInfoLines("C:\\D\\", 3, esc);
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->empty());

    asked = 0;
    AssociationTable table;
    EXPECT_TRUE(table.Load(dos, "C:\\WYNFM.EXT", nullptr, esc).stopped);
    EXPECT_EQ(table.Count(), 0);
}

TEST_F(SideTexts, ReadingEndsOnceEveryEntryHasItsText) {
    // Every entry listed is described before the huge part: nothing after it is read.
    tmp.WriteFile("D/DESCRIPT.ION", "big.txt one\r\nOTHER.TXT two\r\n");
    WriteHuge(tmp / "D/DESCRIPT.ION", "\r\nbig.txt later\r\n");
    ASSERT_EQ(dos.SetAttr("C:\\D\\DESCRIPT.ION", kAttrHidden), kDosOk);
    ASSERT_EQ(dos.SetAttr("C:\\D\\DIRINFO", kAttrHidden), kDosOk);
    int asked = 0;
    Panel p;
    p.path = "C:\\D\\";
    ReadOptions o;
    o.stop = [&] { return ++asked > 1000; };
    ReadDirectoryPanel(dos, p, o);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(p.entries.size(), 3u);
    EXPECT_EQ(p.entries[1].name, "big.txt");
    EXPECT_EQ(p.entries[1].description, "one");
    EXPECT_EQ(p.entries[2].description, "two");
}

}  // namespace
}  // namespace wyn
