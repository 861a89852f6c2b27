// Reading directories into panels over real fixture trees.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "fm/panels/panel_reader.h"
#include "fm/panels/sort_engine.h"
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
    int status = -1;
    const Panel all = Read({}, "C:\\MANY\\", &status);
    EXPECT_EQ(all.Count(), 1601) << "every file and \"..\"";
    EXPECT_FALSE(all.truncated);
    EXPECT_EQ(status, kSortOk);

    ReadOptions limited;
    limited.maxEntries = 1500;
    const Panel many = Read(limited, "C:\\MANY\\", &status);
    EXPECT_EQ(many.Count(), 1500);
    EXPECT_TRUE(many.truncated);
    EXPECT_EQ(status, kSortTooMany);

    ReadOptions starved;
    starved.memoryBudget = 27 * 3;
    const Panel empty = Read(starved, "C:\\WORK\\", &status);
    EXPECT_EQ(status, kSortNoMemory);
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_TRUE(empty.truncated) << "the path line tells that the list is not the directory";
    EXPECT_EQ(empty.cursor, 0);

    Panel p = Read({});
    FreePanelList(p);
    EXPECT_TRUE(p.entries.empty());
    EXPECT_EQ(p.cursor, 0);
    EXPECT_EQ(p.topIndex, 0);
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

}  // namespace
}  // namespace wyn
