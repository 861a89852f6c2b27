// Reading directories into panels over real fixture trees.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

#include "fm/panels/panel_reader.h"
#include "fm/panels/sort_engine.h"
#include "fm/panels/sort_keys.h"
#include "platform/dos/dos.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;
using Names = std::vector<std::string>;

DosStamp Stamp(int year, int month, int day, int hour, int minute) {
    return DosStamp{static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day),
                    static_cast<uint16_t>(hour << 11 | minute << 5)};
}

class PanelScan : public ::testing::Test {
protected:
    PanelScan() {
        tmp.MakeDir("c/WORK/SUB");
        tmp.MakeDir("c/WORK/hiddir");
        tmp.WriteFile("c/WORK/readme.txt", "read me");
        tmp.WriteFile("c/WORK/NOTES.TXT", "1234567890");
        tmp.WriteFile("c/WORK/Makefile", "all:");
        tmp.WriteFile("c/WORK/Long File Name.txt", "12345");
        tmp.WriteFile("c/WORK/secret.txt", "s");
        tmp.WriteFile("c/WORK/prog.c", "int main;");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
        EXPECT_EQ(dos->SetAttr("C:\\WORK\\HIDDIR", kAttrDirectory | kAttrHidden), kDosOk);
        EXPECT_EQ(dos->SetAttr("C:\\WORK\\SECRET.TXT", kAttrHidden), kDosOk);
    }
    Panel Read(const ReadOptions& o, const std::string& path = "C:\\WORK\\", int* status = nullptr) {
        Panel p;
        p.path = path;
        const int rc = ReadDirectoryPanel(*dos, p, o);
        if (status) *status = rc;
        return p;
    }
    static Names NamesOf(const Panel& p) {
        Names n;
        for (const FileEntry& e : p.entries) n.push_back(e.name);
        return n;
    }
    TempDir tmp;
    std::unique_ptr<Dos> dos;
};

TEST_F(PanelScan, FiltersHiddenMasksAndCase) {
    struct Case {
        const char* what;
        bool hidden;
        const char* include;
        const char* exclude;
        Names expected;
    };
    const Case cases[] = {
        {"plain", false, "*.*", "", {"..", "SUB", "longfi~1.txt", "makefile", "notes.txt", "prog.c", "readme.txt"}},
        {"hidden shown, directories too",
         true,
         "*.*",
         "",
         {"..", "HIDDIR", "SUB", "longfi~1.txt", "makefile", "notes.txt", "prog.c", "readme.txt", "secret.txt"}},
        {"include and exclude; directories regardless", false, "*.TXT", "READ*.*",
         {"..", "SUB", "longfi~1.txt", "notes.txt"}},
        {"an empty include mask lists only directories", false, "", "", {"..", "SUB"}},
        {"files without an extension", false, "*.", "", {"..", "SUB", "makefile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadOptions o;
        o.showHidden = c.hidden;
        o.includeMask = c.include;
        o.excludeMask = c.exclude;
        const Panel p = Read(o);
        EXPECT_EQ(NamesOf(p), c.expected);
        EXPECT_EQ(p.cursor, 1);
        EXPECT_EQ(p.topIndex, 1);
        EXPECT_FALSE(p.truncated);
    }
}

TEST_F(PanelScan, EntryFieldsComeFromTheSearch) {
    const Panel p = Read({});
    ASSERT_EQ(p.entries[0].name, "..");
    EXPECT_EQ(p.entries[0].attr, kAttrDirectory);
    const FileEntry& notes = p.entries[4];
    ASSERT_EQ(notes.name, "notes.txt");
    EXPECT_EQ(notes.size, 10);
    EXPECT_FALSE(notes.selected);
    EXPECT_EQ(notes.attr & kAttrDirectory, 0);
    EXPECT_EQ(p.selectedCount, 0);
}

TEST_F(PanelScan, RootHasNoParentAndMissingPathIsEmpty) {
    EXPECT_EQ(NamesOf(Read({}, "C:\\")), (Names{"WORK"}));
    const Panel gone = Read({}, "C:\\GONE");  // the trailing "\" is added
    EXPECT_EQ(gone.path, "C:\\GONE\\");
    EXPECT_TRUE(gone.entries.empty());
    EXPECT_EQ(gone.cursor, 0);
    EXPECT_EQ(gone.topIndex, 0);
}

TEST_F(PanelScan, DescriptionsAreMatchedByNameAndKeptWhole) {
    const std::string longText(60, 'd');
    tmp.WriteFile("c/WORK/DESCRIPT.ION", "README.TXT " + longText + "\r\nlongfi~1.txt  spaced \n" +
                                             "readme.txt second line loses\r\nNOBLANK\r\nsub A folder\r\n");
    ASSERT_EQ(dos->SetAttr("C:\\WORK\\DESCRIPT.ION", kAttrHidden), kDosOk);
    const Panel p = Read({});
    EXPECT_EQ(NamesOf(p), (Names{"..", "SUB", "longfi~1.txt", "makefile", "notes.txt", "prog.c", "readme.txt"}));
    auto description = [&](const char* name) -> std::optional<std::string> {
        for (const FileEntry& e : p.entries)
            if (e.name == name) return e.description ? std::optional<std::string>(*e.description) : std::nullopt;
        return std::nullopt;
    };
    EXPECT_EQ(description("readme.txt"), longText);
    EXPECT_EQ(description("longfi~1.txt"), " spaced ");
    EXPECT_EQ(description("SUB"), "A folder");
    EXPECT_EQ(description("notes.txt"), std::nullopt);
}

TEST_F(PanelScan, EachSortKey) {
    tmp.MakeDir("c/SORT/ZDIR");
    tmp.MakeDir("c/SORT/ADIR");
    struct F {
        const char* name;
        size_t size;
        DosStamp stamp;
    };
    const F files[] = {
        {"b.txt", 30, Stamp(2001, 1, 1, 10, 0)},
        {"a.zip", 10, Stamp(1999, 5, 5, 9, 0)},
        {"c.doc", 20, Stamp(2020, 2, 2, 8, 0)},
        {"noext", 40, Stamp(1985, 3, 3, 7, 0)},
    };
    for (const F& f : files) {
        tmp.WriteFile(std::string("c/SORT/") + f.name, std::string(f.size, 'x'));
        ASSERT_EQ(dos->SetStamp(std::string("C:\\SORT\\") + f.name, f.stamp), kDosOk);
    }
    const Names dirs = {"..", "ADIR", "ZDIR"};
    auto with = [&](Names sorted) {
        Names all = dirs;
        all.insert(all.end(), sorted.begin(), sorted.end());
        return all;
    };
    ReadOptions o;
    o.sortKey = 1;
    EXPECT_EQ(NamesOf(Read(o, "C:\\SORT\\")), with({"a.zip", "b.txt", "c.doc", "noext"}));
    o.sortKey = 2;  // keys "docc", "noext", "txtb", "zipa": the extension, then the name
    EXPECT_EQ(NamesOf(Read(o, "C:\\SORT\\")), with({"c.doc", "noext", "b.txt", "a.zip"}));
    o.sortKey = 3;  // oldest first
    EXPECT_EQ(NamesOf(Read(o, "C:\\SORT\\")), with({"noext", "a.zip", "b.txt", "c.doc"}));
    o.sortKey = 4;  // smallest first
    EXPECT_EQ(NamesOf(Read(o, "C:\\SORT\\")), with({"a.zip", "c.doc", "b.txt", "noext"}));
    o.sortKey = 0;  // directories still first in name order; files in any order
    const Names unsorted = NamesOf(Read(o, "C:\\SORT\\"));
    ASSERT_EQ(unsorted.size(), 7u);
    EXPECT_EQ(Names(unsorted.begin(), unsorted.begin() + 3), dirs);
}

TEST_F(PanelScan, LimitAndMemoryStatus) {
    tmp.MakeDir("c/MANY");
    for (int i = 0; i < 1600; ++i) tmp.WriteFile("c/MANY/f" + std::to_string(i) + ".dat", "");
    // ".." is no entry of the directory: a limit of N holds N of them and "..", and
    // the marker appears only when one more entry is left out.
    struct Case {
        int limit;
        int count;
        bool marked;
        int status;
    };
    for (const Case& c : {Case{kMaxPanelEntries, 1601, false, kSortOk}, Case{1600, 1601, false, kSortOk},
                          Case{1599, 1600, true, kSortTooMany}, Case{1500, 1501, true, kSortTooMany}}) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        ReadOptions limited;
        limited.maxEntries = c.limit;
        int status = -1;
        const Panel p = Read(limited, "C:\\MANY\\", &status);
        EXPECT_EQ(p.Count(), c.count);
        EXPECT_EQ(p.entries.front().name, "..");
        EXPECT_EQ(p.truncated, c.marked);
        EXPECT_EQ(status, c.status);
    }

    // A list the memory budget cannot hold whole shows what fits, marked.
    ReadOptions starved;
    starved.memoryBudget = 27 * 3;
    int status = -1;
    const Panel part = Read(starved, "C:\\WORK\\", &status);
    EXPECT_EQ(status, kSortNoMemory);
    EXPECT_EQ(part.Count(), 3);
    EXPECT_TRUE(std::is_sorted(part.entries.begin(), part.entries.end(),
                               [](const FileEntry& a, const FileEntry& b) { return EntryLess(kSortName, a, b); }));
    EXPECT_TRUE(part.truncated) << "the path line tells that the list is not the directory";
    EXPECT_EQ(part.cursor, 1);

    Panel p = Read({});
    FreePanelList(p);
    EXPECT_TRUE(p.entries.empty());
    EXPECT_EQ(p.cursor, 0);
    EXPECT_EQ(p.topIndex, 0);
}

// The heap may refuse memory at any step of a listing: a name read from the
// directory, the directory's name table, an entry of the list. Wherever it does,
// the panel shows part of the directory, in order, marked as not the whole; the
// names it shows are the directory's own; and the next read, with memory back,
// shows all of it.
TEST_F(PanelScan, MemoryRefusedAnywhereInAListingShowsWhatFits) {
    tmp.MakeDir("c/FULL");
    Names all;
    for (int i = 0; i < 12; ++i) {
        const std::string n = (i % 3 == 0 ? "a long name " : "f") + std::to_string(i) + ".txt";
        tmp.WriteFile("c/FULL/" + n, "x");
    }
    tmp.WriteFile("c/FULL/descript.ion", "f1.txt one\nf2.txt two\n");
    ReadOptions o;
    const Panel whole = Read(o, "C:\\FULL\\");
    ASSERT_FALSE(whole.truncated);
    const Names wholeNames = NamesOf(whole);
    const std::set<std::string> known(wholeNames.begin(), wholeNames.end());
    int refused = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("growth #" + std::to_string(n));
        dos->Faults().RefuseGrowthAt(n);
        int status = -1;
        const Panel p = Read(o, "C:\\FULL\\", &status);
        const bool hit = dos->Faults().Fired();
        dos->Faults().Reset();
        if (!hit) break;
        ++refused;
        if (p.Count() == whole.Count()) {
            // Refused only on the way to the descriptions: the list is whole.
            EXPECT_FALSE(p.truncated);
        } else {
            EXPECT_TRUE(p.truncated);
            EXPECT_EQ(status, kSortNoMemory);
            EXPECT_LT(p.Count(), whole.Count());
            // When not even the path could be named, the panel says why it shows nothing.
            EXPECT_TRUE(p.readError == kDosOk || p.readError == kDosInsufficientMemory) << int(p.readError);
        }
        for (const std::string& name : NamesOf(p)) EXPECT_TRUE(known.count(name)) << name;
        EXPECT_TRUE(std::is_sorted(p.entries.begin(), p.entries.end(),
                                   [](const FileEntry& a, const FileEntry& b) { return EntryLess(kSortName, a, b); }));
        const Panel again = Read(o, "C:\\FULL\\");
        EXPECT_EQ(NamesOf(again), wholeNames);
        EXPECT_FALSE(again.truncated);
    }
    EXPECT_GT(refused, 12) << "every name read, the table and every entry kept can be refused";
}

TEST_F(PanelScan, ADirectoryThatCannotBeReadSaysWhy) {
    ReadOptions o;
    Panel p = Read(o, "C:\\WORK\\SUB\\");
    EXPECT_EQ(p.readError, kDosOk);
    tmp.MakeDir("c/WORK/GONE");
    std::filesystem::remove(tmp / "c/WORK/GONE");
    p = Read(o, "C:\\WORK\\GONE\\");
    EXPECT_TRUE(p.entries.empty());
    EXPECT_EQ(p.readError, kDosPathNotFound);
    if (!test::RunningAsRoot()) {
        chmod((tmp / "c/WORK/SUB").c_str(), 0);
        p = Read(o, "C:\\WORK\\SUB\\");
        chmod((tmp / "c/WORK/SUB").c_str(), 0755);
        EXPECT_TRUE(p.entries.empty());
        EXPECT_EQ(p.readError, kDosAccessDenied);
    }
}

// A panel's directory is listed once per read, however small the memory kept for
// name tables: looking up paths elsewhere (its parent, another directory) never
// makes the directory a panel shows be listed again for the next look-up in it.
TEST_F(PanelScan, TheDirectoryAPanelShowsIsListedOncePerRead) {
    tmp.MakeDir("c/BIG");
    for (int i = 0; i < 50; ++i) tmp.WriteFile("c/BIG/a long file name " + std::to_string(i) + ".txt", "");
    tmp.WriteFile("c/BIG/descript.ion", "ALONGF~1.TXT first\n");
    // Aged: a directory changed this very moment is listed again at every look-up.
    for (const char* dir : {"c", "c/BIG", "c/WORK"}) {
        const struct timespec t[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (tmp / dir).c_str(), t, 0), 0);
    }
    dos->SetNamesBudget(1);  // every table is past it
    Panel p;
    p.path = "C:\\BIG\\";
    ReadDirectoryPanel(*dos, p, {});
    ASSERT_EQ(p.Count(), 52);
    dos->Faults().Reset();
    DosDirEntry e;
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(dos->GetEntry("C:\\WORK", e), kDosOk);
        EXPECT_EQ(dos->GetEntry("C:\\WORK\\PROG.C", e), kDosOk);
        EXPECT_EQ(dos->GetEntry("C:\\BIG\\" + p.entries[2].name, e), kDosOk);
        EXPECT_EQ(e.hostName, "a long file name 1.txt");
        ReadDirectoryPanel(*dos, p, {});
        EXPECT_EQ(p.entries[1].description, "first");
    }
    // The root and WORK take turns in what is left; BIG itself is never listed again.
    EXPECT_LE(dos->Faults().Listings(), 2 * 3);
    dos->Faults().Reset();
    ReadDirectoryPanel(*dos, p, {});
    ReadDirectoryPanel(*dos, p, {});
    EXPECT_EQ(dos->Faults().Listings(), 0) << "a re-read finds the table it keeps";
}

}  // namespace
}  // namespace wyn
