// The DOS layer's directory name tables across its own changes and changes made
// by other programs: its own are taken in place without listing the directory
// again, anyone else's make it list the directory again.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

// Sets a directory's times an hour back, as for a directory nobody has touched lately.
void AgeDirectory(const std::string& dir) {
    const struct timespec t[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), t, 0), 0);
}

// A change with a time stamp of its own, as another program's change some moments later.
void StampLater(const std::string& dir, int seconds) {
    const struct timespec t[2] = {{time(nullptr) + seconds, 0}, {time(nullptr) + seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), t, 0), 0);
}

struct DosDirCacheTest : ::testing::Test {
    DosDirCacheTest() {
        tmp.MakeDir("c");
        for (const char* n : {"a.txt", "long file one.txt", "long file two.txt", "Program Files"})
            tmp.WriteFile(std::string("c/") + n, "x");
        AgeDirectory(tmp / "c");
    }
    static std::set<std::string> Names(const Dos& dos, std::string_view pattern = "C:\\*.*") {
        DosFindState st;
        std::set<std::string> names;
        if (dos.FindFirst(pattern, kAttrDirectory | kAttrHidden | kAttrSystem, st) != kDosOk) return names;
        DosDirEntry e;
        while (dos.FindNext(st, e) == kDosOk) names.insert(e.name + "=" + e.hostName);
        return names;
    }
    std::set<std::string> FreshNames() const {
        const Dos fresh({{'C', tmp / "c"}}, tmp / "c");
        return Names(fresh);
    }
    TempDir tmp;
    Dos dos{{{'C', tmp / "c"}}, tmp / "c"};
};

TEST_F(DosDirCacheTest, OwnChangesAreTakenInPlaceAndMatchAFreshListing) {
    dos.Faults().Reset();
    EXPECT_EQ(Names(dos).size(), 4u);
    ASSERT_EQ(dos.Faults().Listings(), 1);
    struct Step {
        const char* what;
        std::function<DosCode()> change;
    };
    DosFile f;
    DosDirHandle root;
    ASSERT_EQ(dos.OpenDirectory("C:\\", root), kDosOk);
    DosDirEntry found;
    const std::vector<Step> steps = {
        {"create", [&] { return dos.CreateNew("C:\\NEW.TXT", 0, f); }},
        {"make a directory", [&] { return dos.MakeDir("C:\\SUB"); }},
        {"rename", [&] { return dos.Rename("C:\\A.TXT", "C:\\B.TXT"); }},
        {"rename that changes the case", [&] { return dos.Rename("C:\\B.TXT", "C:\\b.txt"); }},
        {"move into a directory", [&] { return dos.Rename("C:\\NEW.TXT", "C:\\SUB\\NEW.TXT"); }},
        {"delete the last of an alias family", [&] { return dos.Delete("C:\\LONGFI~2.TXT"); }},
        {"delete a found entry", [&] { return dos.DeleteFound("C:\\SUB", "NEW.TXT"); }},
        {"remove a directory", [&] { return dos.RemoveDir("C:\\SUB"); }},
        {"move under a host name", [&] { return dos.RenameToHostName("C:\\b.txt", "C:\\", "long file two.txt"); }},
        {"create a file to erase", [&] { return dos.CreateNew("C:\\ERASE.ME", 0, f); }},
        {"erase through the open directory",
         [&] {
             const DosCode rc = dos.GetEntryIn(root, "ERASE.ME", found);
             return rc != kDosOk ? rc : dos.DeleteIn(root, found);
         }},
        {"make a directory to remove", [&] { return dos.MakeDir("C:\\GONE"); }},
        {"remove a directory through its parent",
         [&] {
             const DosCode rc = dos.GetEntryIn(root, "GONE", found);
             return rc != kDosOk ? rc : dos.RemoveDirIn(root, found);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(s.change(), kDosOk);
        IgnoreError(f.Close());  // nothing written
        const int listed = dos.Faults().Listings();
        EXPECT_EQ(Names(dos), FreshNames());
        EXPECT_EQ(dos.Faults().Listings(), listed) << "listed again after its own change";
    }
}

TEST_F(DosDirCacheTest, OtherEntriesKeepTheirAliasesWhenOneOfTheirFamilyGoes) {
    ASSERT_EQ(dos.Delete("C:\\LONGFI~1.TXT"), kDosOk);
    // A fresh listing would make the survivor ~1; the table the user saw keeps ~2 for it.
    EXPECT_EQ(Names(dos), (std::set<std::string>{"a.txt=a.txt", "LONGFI~2.TXT=long file two.txt",
                                                 "PROGRA~1=Program Files"}));
    DosDirEntry e;
    ASSERT_EQ(dos.GetEntry("C:\\LONGFI~2.TXT", e), kDosOk);
    EXPECT_EQ(e.hostName, "long file two.txt");
    EXPECT_EQ(dos.GetEntry("C:\\LONGFI~1.TXT", e), kDosFileNotFound);
}

TEST_F(DosDirCacheTest, AChangeByAnotherProgramIsListedAgain) {
    EXPECT_EQ(Names(dos).size(), 4u);
    DosFile f;
    ASSERT_EQ(dos.CreateNew("C:\\MINE.TXT", 0, f), kDosOk);
    // Made behind the layer's back, before and after one of its own changes.
    for (const char* outside : {"theirs.txt", "THEIRS2.TXT"}) {
        tmp.WriteFile(std::string("c/") + outside, "y");
        StampLater(tmp / "c", outside[0] == 't' ? 5 : 10);
        dos.Faults().Reset();
        EXPECT_EQ(Names(dos), FreshNames());
        EXPECT_GE(dos.Faults().Listings(), 1);
        ASSERT_EQ(dos.MakeDir(std::string("C:\\DIR") + std::to_string(std::string(outside).size())), kDosOk);
    }
    EXPECT_EQ(Names(dos), FreshNames());
}

// A run of erases through an open directory takes the state its last erase left
// as the next one's starting point. Another directory put under the same path
// meanwhile and erased in through its own descriptor is not that directory: its
// names are listed, never the first one's table taken for them.
TEST_F(DosDirCacheTest, AnEraseInAnotherDirectoryUnderTheSamePathIsNeverTakenForTheFirst) {
    tmp.MakeDir("c/sub");
    for (const char* n : {"x1.txt", "x2.txt"}) tmp.WriteFile(std::string("c/sub/") + n, "x");
    AgeDirectory(tmp / "c/sub");
    EXPECT_EQ(Names(dos, "C:\\SUB\\*.*"), (std::set<std::string>{".=.", "..=..", "x1.txt=x1.txt", "x2.txt=x2.txt"}));
    DosDirHandle first;
    ASSERT_EQ(dos.OpenDirectory("C:\\SUB", first), kDosOk);
    DosDirEntry x1;
    ASSERT_EQ(dos.GetEntryIn(first, "X1.TXT", x1), kDosOk);
    ASSERT_EQ(dos.DeleteJustFoundIn(first, x1), kDosOk);
    // At once, another program puts a directory of other names in its place.
    ASSERT_EQ(rename((tmp / "c/sub").c_str(), (tmp / "c/old").c_str()), 0);
    tmp.MakeDir("c/sub");
    for (const char* n : {"y1.txt", "y2.txt"}) tmp.WriteFile(std::string("c/sub/") + n, "y");
    DosDirHandle second;
    ASSERT_EQ(dos.OpenDirectory("C:\\SUB", second), kDosOk);
    DosDirEntry y1;
    y1.name = y1.hostName = "y1.txt";
    ASSERT_EQ(dos.DeleteJustFoundIn(second, y1), kDosOk);
    EXPECT_EQ(Names(dos, "C:\\SUB\\*.*"), (std::set<std::string>{".=.", "..=..", "y2.txt=y2.txt"}));
}

TEST_F(DosDirCacheTest, AnAliasStaysWithItsNameWhenAnotherProgramAddsOneBeforeIt) {
    const std::string small = "\u00f8.txt", capital = "\u00d8.txt";  // capital sorts first
    tmp.WriteFile("c/" + small, "small");
    AgeDirectory(tmp / "c");
    auto hostOf = [&](const char* dosName) {
        DosDirEntry e;
        return dos.GetEntry(dosName, e) == kDosOk ? e.hostName : std::string("(none)");
    };
    ASSERT_EQ(hostOf("C:\\_~1.TXT"), small);
    tmp.WriteFile("c/" + capital, "capital");
    StampLater(tmp / "c", 5);
    EXPECT_EQ(hostOf("C:\\_~1.TXT"), small) << "the alias the user saw still names its file";
    EXPECT_EQ(hostOf("C:\\_~2.TXT"), capital);
    // The same after a change of the layer's own that finds the table out of date.
    tmp.WriteFile("c/\u03b2.txt", "beta");
    StampLater(tmp / "c", 10);
    ASSERT_EQ(dos.MakeDir("C:\\NEWDIR"), kDosOk);
    EXPECT_EQ(hostOf("C:\\_~1.TXT"), small);
    EXPECT_EQ(hostOf("C:\\_~2.TXT"), capital);
    // A name that is its own DOS name takes it back from an alias.
    tmp.WriteFile("c/_~1.txt", "real");
    StampLater(tmp / "c", 15);
    EXPECT_EQ(hostOf("C:\\_~1.TXT"), "_~1.txt");
    EXPECT_NE(hostOf("C:\\_~3.TXT"), "(none)");
    const Dos fresh({{'C', tmp / "c"}}, tmp / "c");
    DosDirEntry e;
    ASSERT_EQ(fresh.GetEntry("C:\\_~2.TXT", e), kDosOk);
    EXPECT_EQ(e.hostName, capital) << "a fresh session numbers in host-name order";
}

TEST_F(DosDirCacheTest, AFindUnderWayKeepsItsOwnSnapshot) {
    DosFindState st;
    ASSERT_EQ(dos.FindFirst("C:\\*.*", kAttrDirectory, st), kDosOk);
    DosFile f;
    ASSERT_EQ(dos.CreateNew("C:\\LATE.TXT", 0, f), kDosOk);
    ASSERT_EQ(dos.Delete("C:\\LONGFI~2.TXT"), kDosOk);
    std::set<std::string> seen;
    DosDirEntry e;
    while (dos.FindNext(st, e) == kDosOk) seen.insert(e.name);
    // The snapshot never had the new file; the deleted one is left out as gone.
    EXPECT_EQ(seen, (std::set<std::string>{"a.txt", "LONGFI~1.TXT", "PROGRA~1"}));
    EXPECT_EQ(Names(dos).count("LATE.TXT=LATE.TXT"), 1u);
}

// Memory refused while a directory is named (a name read, the table built) leaves a
// table of part of it. That table says so and is never taken for the directory:
// a name it lacks is not reported missing (a new file would take its place), and a
// walk that needs every entry is not begun. Look-ups are served from it without
// listing the directory again each time; a listing of the whole directory reads
// it again, and with memory back gets all of it.
TEST_F(DosDirCacheTest, ATableMemoryCouldNotHoldWholeIsNeverTakenForTheDirectory) {
    const std::set<std::string> whole = FreshNames();
    int refused = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("growth #" + std::to_string(n));
        Dos fresh({{'C', tmp / "c"}}, tmp / "c");
        fresh.Faults().RefuseGrowthAt(n);
        DosFindState st;
        const DosCode found = fresh.FindFirst("C:\\*.*", kAttrDirectory, st, true);
        if (!fresh.Faults().Fired()) break;
        ++refused;
        ASSERT_TRUE(found == kDosOk || found == kDosNoMoreFiles) << static_cast<int>(found);
        EXPECT_TRUE(st.Partial());
        std::set<std::string> part;
        DosDirEntry e;
        while (fresh.FindNext(st, e) == kDosOk) part.insert(e.name + "=" + e.hostName);
        EXPECT_LT(part.size(), whole.size());
        for (const std::string& name : part) EXPECT_TRUE(whole.count(name)) << name;

        fresh.Faults().Reset();
        fresh.Faults().RefuseGrowthAt(n);
        DosFindState strict;
        EXPECT_EQ(fresh.FindFirst("C:\\*.*", kAttrDirectory, strict), kDosInsufficientMemory);
        fresh.Faults().Reset();
        for (const char* name : {"C:\\LONGFI~2.TXT", "C:\\A.TXT", "C:\\PROGRA~1"}) {
            DosDirEntry entry;
            const DosCode got = fresh.GetEntry(name, entry);
            EXPECT_TRUE(got == kDosOk || got == kDosInsufficientMemory) << name << ": " << static_cast<int>(got);
        }
        EXPECT_EQ(fresh.Faults().Listings(), 0) << "look-ups are served from the part";
        EXPECT_EQ(Names(fresh), whole) << "memory back: the whole directory";
        EXPECT_EQ(fresh.Faults().Listings(), 1);
    }
    EXPECT_GT(refused, 4) << "both the names read and the table built can be refused";
}

}  // namespace
}  // namespace wyn
