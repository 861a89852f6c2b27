// DESCRIPT.ION over real folders: lookups, each operation's bytes, and failures
// that must leave the file as it was.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "common/text_lines.h"
#include "fm/file_services/descriptions.h"
#include "fm/panels/panel_reader.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"
#include "support/file_size_limit.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

// Fixture: each test gets its own temporary folder whose subfolder c is drive C: of a Dos, and the
// tests pass that Dos paths with a drive ("C:\\README.TXT") and without one ("readme.txt").
class Descriptions : public ::testing::Test {
protected:
    Descriptions() {
        tmp.MakeDir("c");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
    }
    // Host names in the folder, to see that no temporary file is left and the file keeps its name.
    std::set<std::string> Names() const {
        // Lists only the top level of c, so a folder inside it counts as one name, and a leftover
        // file of any name shows up as an extra entry.
        std::set<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(tmp / "c")) out.insert(e.path().filename().string());
        return out;
    }
    bool Hidden(std::string_view dosPath) const {
        uint8_t attr = 0;
        // A failed GetAttr reads as not hidden, so a missing file fails the check instead of
        // passing it.
        return dos->GetAttr(dosPath, attr) == kDosOk && (attr & kAttrHidden);
    }
    // tmp is declared before dos, so dos is destroyed first and the folder is removed only after
    // the Dos over it is gone.
    TempDir tmp;
    std::unique_ptr<Dos> dos;
};

// The lines of a description file, in no order.
std::set<std::string> DescriptionLinesOf(const std::string& bytes) {
    // Splits on CR LF only: "a\r\nb" gives {"a", "b"}, a last line without CR LF is kept, a final
    // CR LF adds no empty line, and an empty input gives an empty set. A set is used because two
    // runs may leave their lines in either order, and equal lines merge.
    std::set<std::string> lines;
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = bytes.find("\r\n", at);
        lines.insert(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
}

enum class Op { Get, Set, Remove };

// One row of the operation tables: the folder's state before, the call, and what the call returns
// or leaves on disk.
struct Case {
    const char* what;
    const char* hostName;  // the description file as it lies on disk; nullptr: none
    std::string before;
    Op op;
    // The DOS path given to the call, with or without the drive.
    const char* path;
    std::string text;                  // Set: the new text; Get: the expected result
    std::optional<std::string> after;  // the file's bytes afterwards; nullopt: no file
};

TEST_F(Descriptions, OperationsGiveTheirBytes) {
    // At 300 characters the text is far longer than the 40 a description reads as, so the cases
    // show that a rewrite keeps such a line whole while Get cuts it.
    const std::string longText(300, 'L');
    const std::string longLine = "x.txt " + longText + "\r\n";
    const std::nullopt_t none = std::nullopt;
    // The rows show the rewrite rules: Set writes the name in lower case; a rewrite turns LF ends
    // into CR LF, trims the blanks around lines and drops empty ones, but an append leaves the
    // bytes before it alone except a final Ctrl-Z; an entry that is replaced moves to the end; a
    // CR LF inside the text becomes two blanks.
    const Case cases[] = {
        {"set in an empty folder", nullptr, "", Op::Set, "C:\\README.TXT", "Project notes",
         "readme.txt Project notes\r\n"},
        {"get without a file", nullptr, "", Op::Get, "README.TXT", "", none},
        {"remove without a file", nullptr, "", Op::Remove, "README.TXT", "", none},
        {"get from a file named in capitals", "DESCRIPT.ION", "README.TXT Notes\r\n", Op::Get, "readme.txt", "Notes",
         "README.TXT Notes\r\n"},
        {"a capital entry is replaced", "DESCRIPT.ION", "README.TXT Notes\r\n", Op::Set, "readme.txt", "New",
         "readme.txt New\r\n"},
        {"get in any order, LF ends", "Descript.Ion", "b.txt Bee\nA.TXT  Aye  \nc.txt See\n", Op::Get, "a.txt", "Aye",
         "b.txt Bee\nA.TXT  Aye  \nc.txt See\n"},
        {"remove from the middle, LF ends", "descript.ion", "b.txt Bee\nA.TXT Aye\nc.txt See\n", Op::Remove, "a.txt",
         "", "b.txt Bee\r\nc.txt See\r\n"},
        {"a long line is kept whole", "descript.ion", longLine + "readme.txt Old\r\n", Op::Set, "readme.txt", "New",
         longLine + "readme.txt New\r\n"},
        {"a long entry reads as its first 40", "descript.ion", longLine, Op::Get, "x.txt", std::string(40, 'L'),
         longLine},
        {"lines without a blank survive, blank lines do not", "descript.ion",
         "NOBLANK\r\n\r\n  a.txt  A  \r\nreadme.txt R\r\n\r\n", Op::Remove, "readme.txt", "", "NOBLANK\r\na.txt  A\r\n"},
        {"the first of several lines counts", "descript.ion", "a.txt one\r\na.txt two\r\n", Op::Get, "a.txt", "one",
         "a.txt one\r\na.txt two\r\n"},
        {"remove drops every line for the name", "descript.ion", "a.txt one\r\nb.txt B\r\nA.TXT two\r\n", Op::Remove,
         "a.txt", "", "b.txt B\r\n"},
        {"an empty entry reads as a blank", "descript.ion", "a.txt \r\n", Op::Get, "a.txt", " ", "a.txt \r\n"},
        {"an empty entry is replaced", "descript.ion", "a.txt \r\nb.txt B\r\n", Op::Set, "a.txt", "Now",
         "b.txt B\r\na.txt Now\r\n"},
        {"text is cut to 40", nullptr, "", Op::Set, "a.txt", std::string(50, 'x'),
         "a.txt " + std::string(40, 'x') + "\r\n"},
        {"removing the last entry deletes the file", "descript.ion", "a.txt A\r\n", Op::Remove, "a.txt", "", none},
        {"an empty text only removes", "descript.ion", "a.txt A\r\n", Op::Set, "a.txt", "", none},
        {"appending keeps the other lines byte for byte", "descript.ion", "  b.txt B  \n\nNOBLANK", Op::Set, "a.txt",
         "A", "  b.txt B  \n\nNOBLANK\r\na.txt A\r\n"},
        {"an end-of-file mark is not buried", "descript.ion", "b.txt B\r\n\x1A", Op::Set, "a.txt", "A",
         "b.txt B\r\na.txt A\r\n"},
        {"a line break in the text stays in one entry", nullptr, "", Op::Set, "a.txt", "one\r\ntwo",
         "a.txt one  two\r\n"},
        {"another file's entry is untouched by remove", "descript.ion", "b.txt B\r\n", Op::Remove, "a.txt", "",
         "b.txt B\r\n"},
    };
    // Each case starts from a fresh folder, so no file or attribute carries over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(tmp / "c");
        tmp.MakeDir("c");
        // A null hostName writes nothing, so the case starts in an empty folder.
        if (c.hostName) tmp.WriteFile(std::string("c/") + c.hostName, c.before);
        switch (c.op) {
            case Op::Get: EXPECT_EQ(GetDescription(*dos, c.path), c.text); break;
            case Op::Set: EXPECT_EQ(SetDescription(*dos, c.path, c.text), kDosOk); break;
            case Op::Remove: EXPECT_EQ(RemoveDescription(*dos, c.path), kDosOk); break;
        }
        // With no file before, a new one is expected as "descript.ion" in lower case; an existing
        // file must keep its own spelling, such as "Descript.Ion".
        const std::string onDisk = c.hostName ? c.hostName : "descript.ion";
        if (c.after) {
            ASSERT_TRUE(tmp.Exists("c/" + onDisk)) << onDisk;
            EXPECT_EQ(tmp.ReadFile("c/" + onDisk), *c.after);
            EXPECT_EQ(Names(), std::set<std::string>{onDisk});  // same host name, no temporary file left
            // The hidden bit is checked only after Set, looked up by its DOS name in capitals,
            // which finds the file whatever its case on the host.
            if (c.op == Op::Set) {
                EXPECT_TRUE(Hidden("C:\\DESCRIPT.ION"));
            }
        } else {
            // No description file and nothing else: removing the last entry, or setting an empty
            // text on it, deletes the file.
            EXPECT_TRUE(Names().empty());
        }
    }
}

TEST_F(Descriptions, LongNamesAreDescribedInQuotesAndAliasLinesStillCount) {
    const std::nullopt_t none = std::nullopt;
    // "My Report.txt" has the alias MYREPO~1.TXT. Set writes the full host name in quotes; Get and
    // Remove accept that quoted line or a line under the alias, which matches in any case. The
    // quoted name must match exactly, and a line with no closing quote is left alone.
    const Case cases[] = {
        {"set writes the long name in quotes", nullptr, "", Op::Set, "C:\\MYREPO~1.TXT", "quarterly figures",
         "\"My Report.txt\" quarterly figures\r\n"},
        {"get reads the quoted line", "descript.ion", "\"My Report.txt\"  Q \r\n", Op::Get, "myrepo~1.txt", "Q",
         "\"My Report.txt\"  Q \r\n"},
        {"get reads a line under the alias", "descript.ion", "MYREPO~1.TXT Old\r\n", Op::Get, "C:\\MYREPO~1.TXT", "Old",
         "MYREPO~1.TXT Old\r\n"},
        {"the quoted name must be the whole name", "descript.ion", "\"My Report\" no\r\n\"my report.txt\" no\r\n",
         Op::Get, "MYREPO~1.TXT", "", "\"My Report\" no\r\n\"my report.txt\" no\r\n"},
        {"set replaces the alias line", "descript.ion", "myrepo~1.txt Old\r\nreadme.txt R\r\n", Op::Set, "MYREPO~1.TXT",
         "New", "readme.txt R\r\n\"My Report.txt\" New\r\n"},
        {"remove drops both lines and keeps other quoted names", "descript.ion",
         "\"My Report.txt\" A\r\n\"My Other.txt\" B\r\nmyrepo~1.txt C\r\n\"My Report.txt C\r\n", Op::Remove,
         "MYREPO~1.TXT", "", "\"My Other.txt\" B\r\n\"My Report.txt C\r\n"},
        {"a name of its own stays unquoted", nullptr, "", Op::Set, "C:\\README.TXT", "R", "readme.txt R\r\n"},
        {"a name the code page lacks", nullptr, "", Op::Set, "C:\\_~1.TXT", "o", "\"\u00f8.txt\" o\r\n"},
        {"removing the only quoted line deletes the file", "descript.ion", "\"My Report.txt\" A\r\n", Op::Remove,
         "MYREPO~1.TXT", "", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(tmp / "c");
        tmp.MakeDir("c");
        // These three files exist in every case, and files is read before the description file is
        // written, so the expected names are exactly these, plus descript.ion when one should
        // remain.
        for (const char* name : {"My Report.txt", "readme.txt", "\u00f8.txt"}) tmp.WriteFile(std::string("c/") + name, "x");
        const std::set<std::string> files = Names();
        if (c.hostName) tmp.WriteFile(std::string("c/") + c.hostName, c.before);
        switch (c.op) {
            case Op::Get: EXPECT_EQ(GetDescription(*dos, c.path), c.text); break;
            case Op::Set: EXPECT_EQ(SetDescription(*dos, c.path, c.text), kDosOk); break;
            case Op::Remove: EXPECT_EQ(RemoveDescription(*dos, c.path), kDosOk); break;
        }
        std::set<std::string> expected = files;
        if (c.after) {
            ASSERT_TRUE(tmp.Exists("c/descript.ion"));
            EXPECT_EQ(tmp.ReadFile("c/descript.ion"), *c.after);
            expected.insert("descript.ion");
        }
        EXPECT_EQ(Names(), expected);
    }
}

TEST_F(Descriptions, ADescriptionStaysWithItsFileWhenAnotherNameTakesItsAlias) {
    // Alone in the folder, ø.txt has the alias _~1.TXT, so the line written here is its quoted
    // host name.
    tmp.WriteFile("c/\u00f8.txt", "small");
    ASSERT_EQ(SetDescription(*dos, "C:\\_~1.TXT", "the small o"), kDosOk);
    tmp.WriteFile("c/\u00d8.txt", "capital");  // sorts first: a new session numbers it _~1
    // A second Dos over the same folder numbers the aliases afresh, now with Ø.txt present.
    const Dos later({{'C', tmp / "c"}}, tmp / "c");
    DosDirEntry e;
    // Checks that the aliases really moved: the small o is now _~2.TXT.
    ASSERT_EQ(later.GetEntry("C:\\_~2.TXT", e), kDosOk);
    ASSERT_EQ(e.hostName, "\u00f8.txt");
    // The line follows the host name: the new _~2 gets "the small o", and Ø.txt, now _~1, gets
    // nothing although that alias was the one used to write it.
    EXPECT_EQ(GetDescription(later, "C:\\_~2.TXT"), "the small o");
    EXPECT_EQ(GetDescription(later, "C:\\_~1.TXT"), "");
    Panel panel;
    panel.path = "C:\\";
    // The panel reader must attach descriptions by host name as GetDescription does; descript.ion
    // is listed as a file too and is skipped.
    ASSERT_EQ(ReadDirectoryPanel(later, panel, ReadOptions{}), 0);
    for (const FileEntry& f : panel.entries) {
        if (f.name == "descript.ion") continue;
        EXPECT_EQ(f.description.value_or(""), f.HostName() == "\u00f8.txt" ? "the small o" : "") << f.HostName();
    }
    // A file gone is named by its host name: its line goes with it.
    std::filesystem::remove(tmp / "c/\u00f8.txt");
    // The third argument gives the host name, because once the file is gone the alias no longer
    // leads to it; the line was the only one, so the file is deleted.
    ASSERT_EQ(RemoveDescription(later, "C:\\_~2.TXT", "\u00f8.txt"), kDosOk);
    EXPECT_FALSE(tmp.Exists("c/descript.ion"));
}

TEST_F(Descriptions, SetThenGetRoundTrips) {
    // Blanks around the text are trimmed, 50 characters are cut to 40, and the path may differ in
    // case and drive prefix; a name with no line gives "".
    ASSERT_EQ(SetDescription(*dos, "C:\\NOTES.TXT", "  padded  "), kDosOk);
    EXPECT_EQ(GetDescription(*dos, "c:\\notes.txt"), "padded");
    ASSERT_EQ(SetDescription(*dos, "C:\\NOTES.TXT", std::string(50, 'y')), kDosOk);
    EXPECT_EQ(GetDescription(*dos, "NOTES.TXT"), std::string(40, 'y'));
    EXPECT_EQ(GetDescription(*dos, "OTHER.TXT"), "");
}

// Every failure below must leave the original bytes in place and no temporary file.
class DescriptionFailures : public Descriptions {
protected:
    // Three lines, one of them without a blank, so each rewrite has lines to keep, to replace and
    // to drop.
    const std::string original = "b.txt Bee\r\nreadme.txt Old\r\nNOBLANK\r\n";
    // SetUp runs after the fixture's constructor, so folder c already exists.
    void SetUp() override { tmp.WriteFile("c/descript.ion", original); }
    void ExpectUntouched() {
        EXPECT_EQ(tmp.ReadFile("c/descript.ion"), original);
        EXPECT_EQ(Names(), std::set<std::string>{"descript.ion"});
    }
};

TEST_F(DescriptionFailures, ReadOnlyFileIsNeverRewritten) {
    // Read-only together with hidden, the state a description file may be found in on a DOS disk.
    ASSERT_EQ(dos->SetAttr("C:\\DESCRIPT.ION", kAttrReadOnly | kAttrHidden), kDosOk);
    EXPECT_EQ(SetDescription(*dos, "readme.txt", "New"), kDosAccessDenied);
    ExpectUntouched();
    // Appending is refused as well as replacing.
    EXPECT_EQ(SetDescription(*dos, "other.txt", "Appended"), kDosAccessDenied);
    ExpectUntouched();
    EXPECT_EQ(RemoveDescription(*dos, "b.txt"), kDosAccessDenied);
    ExpectUntouched();
    ASSERT_EQ(dos->SetAttr("C:\\DESCRIPT.ION", kAttrReadOnly), kDosOk);
    tmp.WriteFile("c/descript.ion", "only.txt One\r\n");
    ASSERT_EQ(dos->SetAttr("C:\\DESCRIPT.ION", kAttrReadOnly), kDosOk);
    // With the only line removed the file would be deleted; a read-only file is left in place
    // instead.
    EXPECT_EQ(RemoveDescription(*dos, "only.txt"), kDosAccessDenied);  // not even deleted when it would empty
    EXPECT_EQ(tmp.ReadFile("c/descript.ion"), "only.txt One\r\n");
    EXPECT_EQ(GetDescription(*dos, "only.txt"), "One");  // still read
}

TEST_F(DescriptionFailures, ReadOnlyFolder) {
    // 0555 denies creating files in the folder. The mode is restored right after the call, so the
    // reads below and the removal of the temporary folder can work.
    chmod((tmp / "c").c_str(), 0555);
    const DosCode rc = SetDescription(*dos, "readme.txt", "New");
    chmod((tmp / "c").c_str(), 0755);
    // Where the user may write anyway, kDosOk is allowed, but only with the whole rewrite: the
    // other lines in order and the replaced entry at the end.
    if (rc == kDosOk) {
        // The super-user writes anyway: then the change must be whole.
        EXPECT_EQ(tmp.ReadFile("c/descript.ion"), "b.txt Bee\r\nNOBLANK\r\nreadme.txt New\r\n");
        EXPECT_EQ(Names(), std::set<std::string>{"descript.ion"});
    } else {
        ExpectUntouched();
    }
}

// Names an older version wrote its new file under are the user's now: a file
// or folder of such a name is neither used, nor removed, nor changed.
TEST_F(DescriptionFailures, FilesOfOldTemporaryNamesAreLeftAlone) {
    // A folder and a file under these names; each must still hold what it held after both
    // operations.
    tmp.MakeDir("c/descript.)$(");
    tmp.WriteFile("c/descript.)$(/keep", "x");
    tmp.WriteFile("c/descript.$$$", "mine");
    EXPECT_EQ(SetDescription(*dos, "readme.txt", "New"), kDosOk);
    EXPECT_EQ(RemoveDescription(*dos, "b.txt"), kDosOk);
    // Both rewrites took effect: b.txt gone, and the replaced entry at the end.
    EXPECT_EQ(tmp.ReadFile("c/descript.ion"), "NOBLANK\r\nreadme.txt New\r\n");
    EXPECT_EQ(tmp.ReadFile("c/descript.)$(/keep"), "x");
    EXPECT_EQ(tmp.ReadFile("c/descript.$$$"), "mine");
}

// The rewritten file is the same file to everything else: its other names see
// the new lines, and its owner's permission bits stay.
TEST_F(DescriptionFailures, ALinkedFileKeepsItsOtherNamesAndMode) {
    // A mode other than the default, so a file made afresh would show up as a different mode.
    ASSERT_EQ(chmod((tmp / "c/descript.ion").c_str(), 0640), 0);
    tmp.MakeDir("shared");
    // A second name in another folder, so it does not appear in Names().
    ASSERT_EQ(link((tmp / "c/descript.ion").c_str(), (tmp / "shared/all.ion").c_str()), 0);
    ASSERT_EQ(SetDescription(*dos, "readme.txt", "New"), kDosOk);
    // The other name sees the new lines and the link count stays 2, so the name in c still refers
    // to the same file as the link.
    EXPECT_EQ(tmp.ReadFile("shared/all.ion"), "b.txt Bee\r\nNOBLANK\r\nreadme.txt New\r\n");
    struct stat st {};
    ASSERT_EQ(stat((tmp / "c/descript.ion").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_nlink, 2u);
    EXPECT_EQ(Names(), std::set<std::string>{"descript.ion"});
}

// Two runs describing files of one folder at once: the second one's whole
// change falls at each moment of the first one's rewrite in turn (through the
// fault seam), and the file ends holding every line both wrote.
TEST_F(DescriptionFailures, TwoRunsDescribingAtOnceKeepEveryLine) {
    // A second Dos over the same folder with no watcher, so the second run itself triggers
    // nothing.
    Dos other(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
    const struct {
        const char* what;
        std::function<DosCode(const Dos&)> first, second;
        std::set<std::string> lines;
    } cases[] = {
        {"two new lines", [](const Dos& d) { return SetDescription(d, "a.txt", "From one"); },
         [](const Dos& d) { return SetDescription(d, "z.txt", "From two"); },
         {"b.txt Bee", "readme.txt Old", "NOBLANK", "a.txt From one", "z.txt From two"}},
        {"a change and a removal", [](const Dos& d) { return SetDescription(d, "readme.txt", "New"); },
         [](const Dos& d) { return RemoveDescription(d, "b.txt"); }, {"NOBLANK", "readme.txt New"}},
        {"into a folder without the file", [](const Dos& d) { return SetDescription(d, "a.txt", "From one"); },
         [](const Dos& d) { return SetDescription(d, "z.txt", "From two"); }, {"a.txt From one", "z.txt From two"}},
    };
    for (const auto& c : cases) {
        // moment counts the first run's DOS calls. The watcher runs the whole second operation
        // when the moment-th call is reached, and the loop ends once the first run makes fewer
        // calls than moment, so every point between two calls is tried.
        for (int moment = 1;; ++moment) {
            SCOPED_TRACE(std::string(c.what) + ", the second run at call " + std::to_string(moment));
            std::filesystem::remove_all(tmp / "c");
            tmp.MakeDir("c");
            // The third case starts without a description file, so both runs create it.
            if (std::string(c.what) != "into a folder without the file") tmp.WriteFile("c/descript.ion", original);
            int calls = 0;
            DosCode secondRc = kDosGeneralFailure;
            dos->Faults().Reset();
            dos->Faults().Watch([&](DosCall) {
                if (++calls == moment) secondRc = c.second(other);
            });
            const DosCode firstRc = c.first(*dos);
            dos->Faults().Reset();
            if (calls < moment) break;
            EXPECT_EQ(firstRc, kDosOk);
            EXPECT_EQ(secondRc, kDosOk);
            // Compared as a set, since which run's line ends last depends on the moment.
            EXPECT_EQ(DescriptionLinesOf(tmp.ReadFile("c/descript.ion")), c.lines);
            EXPECT_EQ(Names(), std::set<std::string>{"descript.ion"});
        }
    }
}

TEST_F(DescriptionFailures, WriteErrorKeepsTheOriginal) {
    // A file-size limit below the new file's size makes the write fail as a full disk would.
    DosCode setRc = kDosOk, removeRc = kDosOk;
    {
        // The limit is 16 bytes. The original is 36 bytes, and both results are larger than 16:
        // the replacement is 50 bytes and the removal leaves 25. The block ends the limit before
        // ExpectUntouched reads the file.
        test::FileSizeLimit limit(16);
        setRc = SetDescription(*dos, "readme.txt", "A new description");
        removeRc = RemoveDescription(*dos, "b.txt");
    }
    EXPECT_EQ(setRc, kDosDiskWriteError);
    EXPECT_EQ(removeRc, kDosDiskWriteError);
    ExpectUntouched();
}

TEST_F(DescriptionFailures, UnreadableFileIsNeverReplaced) {
    std::filesystem::remove(tmp / "c/descript.ion");
    // A folder of the file's name: it exists, so a new file must not be put in its place.
    tmp.MakeDir("c/descript.ion");  // exists, but cannot be read as a file
    EXPECT_NE(SetDescription(*dos, "readme.txt", "New"), kDosOk);
    EXPECT_NE(RemoveDescription(*dos, "readme.txt"), kDosOk);
    // An unreadable file gives an empty description, not an error.
    EXPECT_EQ(GetDescription(*dos, "readme.txt"), "");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "c/descript.ion"));
    EXPECT_EQ(Names(), std::set<std::string>{"descript.ion"});
}

// Every rewrite with a failure at each of its DOS calls in turn: the call either
// succeeds with the whole new file, or fails and leaves the old one; never a
// temporary file left, never a half-written description file.
TEST_F(DescriptionFailures, AFaultAtAnyCallLosesNothing) {
    struct Rewrite {
        const char* what;
        std::function<DosCode(const Dos&)> run;
        std::optional<std::string> after;  // nullopt: the file is deleted
    };
    // Replacing, appending, removing one line, and removing the only line, which deletes the file.
    const Rewrite rewrites[] = {
        {"replace", [](const Dos& d) { return SetDescription(d, "readme.txt", "New"); },
         "b.txt Bee\r\nNOBLANK\r\nreadme.txt New\r\n"},
        {"append", [](const Dos& d) { return SetDescription(d, "c.txt", "See"); }, original + "c.txt See\r\n"},
        {"remove", [](const Dos& d) { return RemoveDescription(d, "b.txt"); }, "readme.txt Old\r\nNOBLANK\r\n"},
        {"remove the last", [](const Dos& d) { return RemoveDescription(d, "only.txt"); }, std::nullopt},
    };
    int fired = 0;
    for (const Rewrite& r : rewrites) {
        // "remove the last" starts from a one-line file so that removing the line empties it.
        const std::string before = r.after ? original : "only.txt One\r\n";
        // For each kind of DOS call k, the n-th call of that kind fails, for n = 1, 2, … A Write
        // fails with ENOSPC, like a full disk, and every other kind with EIO.
        for (size_t k = 0; k < kDosCallKinds; ++k) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(r.what) + ": call kind " + std::to_string(k) + " #" + std::to_string(n));
                std::filesystem::remove_all(tmp / "c");
                tmp.MakeDir("c");
                tmp.WriteFile("c/descript.ion", before);
                dos->Faults().Reset();
                dos->Faults().FailNth(static_cast<DosCall>(k), n, k == static_cast<size_t>(DosCall::Write) ? ENOSPC : EIO);
                const DosCode rc = r.run(*dos);
                const bool hit = dos->Faults().Fired();
                dos->Faults().Reset();
                // No fault fired means the run made fewer than n calls of this kind, so every
                // count of it has been tried.
                if (!hit) break;
                ++fired;
                // Nothing of ours is ever left beside it.
                EXPECT_TRUE(Names().empty() || Names() == std::set<std::string>{"descript.ion"});
                // A failure must leave the file as it was before; a success must give the whole
                // new content, or no file when the last line was removed.
                if (rc != kDosOk) {
                    EXPECT_EQ(tmp.ReadFile("c/descript.ion"), before);
                } else if (r.after) {
                    EXPECT_EQ(tmp.ReadFile("c/descript.ion"), *r.after);
                } else {
                    EXPECT_FALSE(tmp.Exists("c/descript.ion"));
                }
            }
        }
    }
    // More than 16 faults fired across all rewrites, so the test cannot pass by never reaching a
    // call.
    EXPECT_GT(fired, 16);
}

// The rewrite reads the file in pieces: lines, line ends and end-of-file marks
// that straddle two pieces come out as from the whole file.
TEST_F(Descriptions, LargeFilesAreRewrittenAsAWhole) {
    // What the rewrite must give: the other lines trimmed, CR LF, empty ones dropped.
    auto kept = [](std::string_view bytes, std::string_view key) {
        // The expected result is built with SplitDescriptionLines and DescribedName over the whole
        // buffer. Lines for the key are dropped, lines of blanks only are dropped, and the others
        // are trimmed at both ends and given CR LF, so the reader that works in pieces is measured
        // against the one that does not.
        std::string out;
        for (const std::string& line : SplitDescriptionLines(bytes)) {
            if (DescribedName(line) == key) continue;
            const size_t b = line.find_first_not_of(' ');
            if (b == std::string::npos) continue;
            out += line.substr(b, line.find_last_not_of(' ') - b + 1) + "\r\n";
        }
        return out;
    };
    // The size the rewrite reads in, so the cases can place bytes at piece boundaries.
    const size_t piece = kTextLinesReadSize;
    auto padTo = [](std::string s, size_t size) {
        while (s.size() + 12 < size) s += "f" + std::to_string(s.size() % 1000) + ".txt x\r\n";
        s.resize(size, 'p');
        return s;
    };
    struct Piece {
        const char* what;
        std::string bytes;
    };
    const Piece cases[] = {
        {"a CR LF split between pieces", padTo("", piece - 1) + "\r\nreadme.txt Old\r\nz.txt Z\r\n"},
        {"the key split between pieces", padTo("", piece - 3) + "\nREADME.TXT Old\nlast.txt L"},
        {"a Ctrl-Z ending a piece is text", padTo("", piece - 1) + "\x1A\r\nreadme.txt Old\r\n"},
        {"a Ctrl-Z ending the file is a mark", padTo("readme.txt Old\r\n", 2 * piece - 1) + "\x1A"},
        {"a line longer than a piece", "readme.txt Old\r\n" + std::string(3 * piece, 'L') + " tail   \r\nb.txt B"},
        {"blanks across pieces", "   a.txt" + std::string(2 * piece, ' ') + "A" + std::string(piece, ' ') + "\r\nreadme.txt x"},
    };
    for (const Piece& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(tmp / "c");
        tmp.MakeDir("c");
        tmp.WriteFile("c/descript.ion", c.bytes);
        // The lines of readme.txt are removed, which makes the rewrite read and copy every other
        // line.
        ASSERT_EQ(RemoveDescription(*dos, "readme.txt"), kDosOk);
        std::string body = c.bytes;
        // A Ctrl-Z at the very end is an end mark, not text, so it is left out of the expected
        // result.
        if (!body.empty() && body.back() == '\x1A') body.pop_back();
        const std::string got = tmp.ReadFile("c/descript.ion"), want = kept(body, "README.TXT");
        // Compares the sizes, then names the offset of the first difference instead of printing
        // strings several pieces long.
        EXPECT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want) << "first difference at " << std::distance(got.begin(),
            std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first);
    }
}

}  // namespace
}  // namespace wyn
