// The one failure question of the file operations: a fault at the second of
// three files, answered Retry, Skip, Skip all or Stop, for each family of
// operations; what each answer leaves on the disk; the reason in words.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/ui/dialogs.h"
#include "fm/file_services/descriptions.h"
#include "fm/file_services/entry_reason.h"
#include "fm/operation_support/description_writes.h"
#include "fm/operation_support/walk_troubles.h"
#include "fm/operations/archive_extract.h"
#include "fm/operations/attributes_change.h"
#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"
#include "fm/operations/copy_tree.h"
#include "fm/operations/delete_files.h"
#include "fm/operations/describe_files.h"
#include "fm/operations/file_times_change.h"
#include "fm/panels/archive_panel.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::CopyFixture;

// b.txt, the second name, is the file each fault in EachAnswerAtTheSecondOfThreeFiles falls on.
constexpr const char* kFiles[] = {"a.txt", "b.txt", "c.txt"};

struct Fixture : CopyFixture {
    Fixture() {
        // Each source file holds "data of <name>", so any copy can be checked as whole by its
        // content.
        for (const char* n : kFiles) tmp.WriteFile(std::string("src/") + n, std::string("data of ") + n);
        Reread();
        Select({"a.txt", "b.txt", "c.txt"});
    }
    // A path counts as present when Stat reports a nonzero link count.
    bool Exists(const std::string& rel) const { return Stat(rel).st_nlink != 0; }
    uint8_t Attr(const char* name) {
        uint8_t a = 0;
        IgnoreError(dos.GetAttr(std::string("C:\\SRC\\") + name, a));  // a missing file reads as none
        return a;
    }
    DosStamp StampOf(const char* name) {
        DosStamp s;
        IgnoreError(dos.GetStamp(std::string("C:\\SRC\\") + name, s));  // a missing file keeps the default
        return s;
    }
};

// One family of file operations: the call kind to fault with its errno, the expected start of the
// question and its reason line, how to run the operation, and how to tell that a given file was
// reached.
struct Family {
    const char* name;
    DosCall call;  // the kind of call that fails
    int err;
    const char* text;    // how the question begins
    const char* reason;  // the reason line
    std::function<void(Fixture&)> run;
    std::function<bool(Fixture&, const char*)> done;  // the operation reached that file
};

// Five families, each run on the three selected files.
const Family kFamilies[] = {
    {"copy", DosCall::Write, ENOSPC, "Error 1 - Unable to copy file|C:\\SRC\\b.txt to|", "Disk full",
     [](Fixture& f) { CopyFiles(f.ctx, f.dialogs); },
     [](Fixture& f, const char* n) { return f.tmp.ReadFile(std::string("dst/") + n) == std::string("data of ") + n; }},
    {"move", DosCall::Rename, EACCES, "Error ", "Access denied", [](Fixture& f) { RenameMoveFiles(f.ctx, f.dialogs); },
     [](Fixture& f, const char* n) {
         // A move counts as done only when the file is in dst and no longer in src.
         return f.Exists(std::string("dst/") + n) && !f.Exists(std::string("src/") + n);
     }},
    {"delete", DosCall::Delete, EACCES, "Unable to erase file|\"C:\\SRC\\b.txt\".", "Access denied",
     [](Fixture& f) {
         // The first scripted answer confirms the delete. The verification callback then accepts
         // with no wiping.
         f.ui.answers = {OpAnswer::Yes};  // "Are you sure?"
         DeleteFilesCommand(f.ctx, [](const DeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; },
                            nullptr);
     },
     [](Fixture& f, const char* n) { return !f.Exists(std::string("src/") + n); }},
    {"attributes", DosCall::SetAttr, EPERM, "Unable to set file attributes|on b.txt.", "Access denied",
     [](Fixture& f) {
         // Each file is asked to gain the hidden attribute; reaching a file means its hidden bit
         // is set.
         ChangeAttributes(f.ctx, [](const AttributePrompt&) {
             return std::optional<AttributeChoice>(AttributeChoice{kAttrHidden, true, false});
         });
     },
     [](Fixture& f, const char* n) { return (f.Attr(n) & kAttrHidden) != 0; }},
    {"times", DosCall::SetStamp, EROFS, "Unable to set file time|on b.txt.", "Read-only file system",
     [](Fixture& f) {
         // Each file is stamped 01:00:00 on 01/01/2001; reaching a file is judged only by the date
         // field.
         ChangeFileTimes(
             f.ctx, [](const TimePrompt&) { return std::optional<TimeFields>({"01:00:00", "01/01/2001"}); },
             DosStamp{});
     },
     [](Fixture& f, const char* n) { return FieldsOfStamp(f.StampOf(n)).date == "01/01/2001"; }},
};

// How many calls of the family's kind one file takes (the files are alike).
int CallsPerFile(const Family& family) {
    // Runs the family once without faults and divides the call count by three. For example, 6
    // Write calls for a copy give 2 per file, and the check that the total divides by 3 guards the
    // files-are-alike assumption.
    Fixture f;
    family.run(f);
    const int calls = f.dos.Faults().Calls(family.call);
    EXPECT_EQ(calls % 3, 0) << family.name;
    return calls / 3;
}

TEST(FailureChoices, EachAnswerAtTheSecondOfThreeFiles) {
    struct Answer {
        FailAnswer answer;
        bool lasting;  // the fault stays (every later call fails too)
        bool done[3];  // which files the operation reached
    };
    // For each answer, whether the fault outlasts its first call and which of a, b and c end up
    // done.
    const Answer kAnswers[] = {
        {FailAnswer::Retry, false, {true, true, true}},    // the fault has cleared: the retry succeeds
        {FailAnswer::Skip, false, {true, false, true}},    // the others are done
        {FailAnswer::SkipAll, true, {true, false, false}}, // the third fails too, without a question
        {FailAnswer::Stop, false, {true, false, false}},   // the third is never tried
    };
    for (const Family& family : kFamilies) {
        // a.txt takes calls 1 to perFile, so call perFile + 1 is the first one made for b.txt.
        // With perFile = 2, call 3 fails.
        const int perFile = CallsPerFile(family);
        ASSERT_GT(perFile, 0) << family.name;
        for (const Answer& a : kAnswers) {
            SCOPED_TRACE(std::string(family.name) + " answered " + std::to_string(static_cast<int>(a.answer)));
            Fixture f;
            // Skip all gets a fault that lasts, so c.txt fails as well; the single question shows
            // that later failures are skipped without asking.
            if (a.lasting)
                f.dos.Faults().FailFrom(family.call, perFile + 1, family.err);
            else
                f.dos.Faults().FailNth(family.call, perFile + 1, family.err);
            f.ui.failAnswers = {a.answer};
            family.run(f);
            // Exactly one question is expected, about b.txt, even when c.txt fails too.
            ASSERT_EQ(f.ui.failures.size(), 1u) << "one question, for b.txt";
            EXPECT_THAT(f.ui.failures[0], StartsWith(family.text));
            EXPECT_THAT(f.ui.failures[0], HasSubstr(std::string("|") + family.reason));
            // With three files the question offers Skip all.
            EXPECT_TRUE(f.ui.failuresOfferedSkipAll[0]);
            EXPECT_TRUE(f.ui.messages.empty());
            // done[] is compared file by file against the table above.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(family.done(f, kFiles[i]), a.done[i]) << kFiles[i];
            // Whatever was answered, no half-done file lies anywhere under a name of its own.
            for (const std::string& n : f.Names("dst")) EXPECT_THAT(n, ::testing::MatchesRegex("[abc]\\.txt")) << n;
            // Any entry not named a, b or c .txt would be a leftover partial file.
            for (const std::string& n : f.Names("src")) EXPECT_THAT(n, ::testing::MatchesRegex("[abc]\\.txt")) << n;
            // A file present in either place must have its full original content.
            for (const char* n : kFiles) {
                if (f.Exists(std::string("dst/") + n)) {
                    EXPECT_EQ(f.tmp.ReadFile(std::string("dst/") + n), std::string("data of ") + n);
                }
                if (f.Exists(std::string("src/") + n)) {
                    EXPECT_EQ(f.tmp.ReadFile(std::string("src/") + n), std::string("data of ") + n);
                }
            }
        }
    }
}

// With nothing selected, the copy works on the highlighted b.txt alone.
TEST(FailureChoices, OneFileIsNotOfferedSkipAllAndRetryCopiesItWhole) {
    Fixture f;
    for (FileEntry& e : f.left.entries) e.selected = false;
    f.left.selectedCount = 0;
    ASSERT_TRUE(f.Highlight("b.txt"));
    // Only the first Write fails, so Retry succeeds.
    f.dos.Faults().FailNth(DosCall::Write, 1, ENOSPC);
    f.ui.failAnswers = {FailAnswer::Retry};
    CopyFiles(f.ctx, f.dialogs);
    ASSERT_EQ(f.ui.failures.size(), 1u);
    // For a single file, the question has no "Error 1 - " start, unlike the multi-file copy
    // family.
    EXPECT_EQ(f.ui.failures[0], "Unable to copy file|C:\\SRC\\b.txt to|C:\\DST\\b.txt|Disk full");
    EXPECT_FALSE(f.ui.failuresOfferedSkipAll[0]);
    EXPECT_EQ(f.tmp.ReadFile("dst/b.txt"), "data of b.txt");
}

// The 20 extra files bring the copyable files to 23, and every Write fails.
TEST(FailureChoices, AFullDiskAsksOnceForManyFilesAfterSkipAll) {
    Fixture f;
    for (int i = 0; i < 20; ++i) f.tmp.WriteFile("src/f" + std::to_string(i) + ".txt", "x");
    f.Reread();
    for (FileEntry& e : f.left.entries) e.selected = false;
    f.left.selectedCount = 0;
    // Directories such as ".." are left unselected.
    for (FileEntry& e : f.left.entries)
        if (!e.IsDirectory()) f.Select({e.name.c_str()});
    f.dos.Faults().FailFrom(DosCall::Write, 1, ENOSPC);
    // A single Skip all must cover all 23 failures.
    f.ui.failAnswers = {FailAnswer::SkipAll};
    CopyFiles(f.ctx, f.dialogs);
    EXPECT_EQ(f.ui.failures.size(), 1u);
    EXPECT_TRUE(f.Names("dst").empty()) << "nothing half-written stays";
    // All 23 copies failed, so each source keeps its mark.
    EXPECT_EQ(f.left.selectedCount, 23) << "every file not copied stays selected";
}

TEST(FailureChoices, ATreeCopyOntoAFullDiskAsksOnceAfterSkipAll) {
    Fixture f;
    f.tmp.MakeDir("src/TREE/SUB");
    for (int i = 0; i < 5; ++i) {
        f.tmp.WriteFile("src/TREE/f" + std::to_string(i) + ".txt", "x");
        f.tmp.WriteFile("src/TREE/SUB/g" + std::to_string(i) + ".txt", "y");
    }
    f.Reread();
    for (FileEntry& e : f.left.entries) e.selected = false;
    f.left.selectedCount = 0;
    ASSERT_TRUE(f.Highlight("TREE"));
    // The stubbed tree size of 10 files in 2 directories matches the tree built above: TREE and
    // SUB, each holding five files.
    TreeServices tree;
    tree.added = [](const std::string&) {};
    tree.treeSize = [](const std::string&) {
        TreeCount c;
        c.files = 10;
        c.directories = 2;
        return c;
    };
    f.dos.Faults().FailFrom(DosCall::Write, 1, ENOSPC);
    f.ui.failAnswers = {FailAnswer::SkipAll};
    CopyTreeFiles(f.ctx, f.dialogs, tree, false);
    ASSERT_EQ(f.ui.failures.size(), 1u) << "not one question per file";
    EXPECT_THAT(f.ui.failures[0], StartsWith("Unable to copy|"));
    EXPECT_THAT(f.ui.failures[0], HasSubstr("|Disk full"));
    // Only the SUB directory was made under the copy; no file copy stays, whole or partial.
    EXPECT_EQ(f.Names("dst/TREE"), std::vector<std::string>{"SUB"}) << "nothing half-written stays";
    EXPECT_TRUE(f.Names("dst/TREE/SUB").empty());
    // The source keeps its five files plus SUB.
    EXPECT_EQ(f.Names("src/TREE").size(), 6u);
}

// The steps on directories, description files and archive members. Each path
// has two alike items (one for a step about a single name) and the first one's
// step fails: how many are done after each answer, and that nothing is lost.
struct TwoItems : CopyFixture {
    TreeServices tree;
    TwoItems() {
        // Stub services: adding to the tree does nothing, and sizing reports 2 files in 3
        // directories (TREE, A and B).
        tree.added = [](const std::string&) {};
        tree.treeSize = [](const std::string&) {
            TreeCount c;
            c.files = 2;
            c.directories = 3;
            return c;
        };
        dialogs.destination = "C:\\DST";
    }
    // SRC\TREE with A\one.txt and B\two.txt, the tree under the cursor.
    void Tree() {
        tmp.MakeDir("src/TREE/A");
        tmp.MakeDir("src/TREE/B");
        tmp.WriteFile("src/TREE/A/one.txt", "one");
        tmp.WriteFile("src/TREE/B/two.txt", "two");
        Reread();
        EXPECT_TRUE(Highlight("TREE"));
    }
    // A directory, a missing path or different bytes all count as not held.
    bool Holds(const std::string& rel, const std::string& content) const {
        struct stat st {};
        return stat((tmp / rel).c_str(), &st) == 0 && S_ISREG(st.st_mode) && tmp.ReadFile(rel) == content;
    }
    // The tree's two files are each whole in the source or the copy.
    void TreeFilesKept() const {
        EXPECT_TRUE(Holds("src/TREE/A/one.txt", "one") || Holds("dst/TREE/A/one.txt", "one"));
        EXPECT_TRUE(Holds("src/TREE/B/two.txt", "two") || Holds("dst/TREE/B/two.txt", "two"));
    }
    // Each bool adds 0 or 1, so the result runs from 0 to 2.
    int TreeFilesCopied() const { return Holds("dst/TREE/A/one.txt", "one") + Holds("dst/TREE/B/two.txt", "two"); }
    // A lasting fault fails every call of the kind from the nth on; otherwise only the nth call
    // fails.
    void Fail(DosCall call, int nth, int err, bool lasting) {
        if (lasting)
            dos.Faults().FailFrom(call, nth, err);
        else
            dos.Faults().FailNth(call, nth, err);
    }
};

struct ItemPath {
    const char* name;
    int items;  // 2, or 1 for a step about one name (no Skip all)
    // Builds the items; runs the operation with the first item's step failing
    // (lasting: every later one of its kind too).
    std::function<void(TwoItems&)> build;
    std::function<void(TwoItems&, bool lasting)> run;
    std::function<int(TwoItems&)> done;  // items done
    std::function<void(TwoItems&)> kept;  // what holds after any answer
    const char* text;  // how the question begins
    const char* reason;
    // Stop is the one answer whose count differs between paths: 1 where the other directory's
    // lines are still written, else 0.
    int afterStop;  // items done after Stop
    // What the user mends before answering Retry, for a cause no fault plan clears.
    std::function<void(TwoItems&)> mend = nullptr;
};

// Runs Copy Tree (or Directory Copy) on the tree with the nth directory the
// walk opens at its start failing: counted from the moment the tree has been
// sized, the first is where the source lies, the second the destination.
std::function<void(TwoItems&, bool)> FailingAtTheStart(int nth, bool directoryCopy) {
    // The wrapper arms the fault only once the operation asks for the tree's size. It calls the
    // saved `count` rather than f.tree.treeSize, which by then is the wrapper itself. It holds `f`
    // by reference, so it must not outlive the fixture.
    return [nth, directoryCopy](TwoItems& f, bool lasting) {
        const std::function<TreeCount(const std::string&)> count = f.tree.treeSize;
        f.tree.treeSize = [&f, count, nth, lasting](const std::string& p) {
            f.Fail(DosCall::OpenDir, nth, EACCES, lasting);
            return count(p);
        };
        if (directoryCopy)
            DirectoryCopyFiles(f.ctx, f.dialogs, f.tree);
        else
            CopyTreeFiles(f.ctx, f.dialogs, f.tree, false);
    };
}

// Each path builds two items, except where `items` is 1, and fails the first one's step.
const ItemPath kItemPaths[] = {
    {"copy tree, the tree cannot be read at the start", 1, [](TwoItems& f) { f.Tree(); }, FailingAtTheStart(1, false),
     [](TwoItems& f) { return int(f.TreeFilesCopied() == 2); }, [](TwoItems& f) { f.TreeFilesKept(); },
     "Unable to read directory|\"C:\\SRC\\TREE\"", "Access denied", 0},
    {"copy tree, the destination cannot be opened at the start", 1, [](TwoItems& f) { f.Tree(); },
     FailingAtTheStart(2, false), [](TwoItems& f) { return int(f.TreeFilesCopied() == 2); },
     [](TwoItems& f) { f.TreeFilesKept(); }, "Unable to create directory|\"C:\\DST\\TREE\".", "Access denied", 0},
    {"directory copy, the panel's directory cannot be read at the start", 1, [](TwoItems& f) { f.Tree(); },
     FailingAtTheStart(1, true), [](TwoItems& f) { return int(f.TreeFilesCopied() == 2); },
     [](TwoItems& f) { f.TreeFilesKept(); }, "Unable to read directory|\"C:\\SRC\\\"", "Access denied", 0},
    {"directory copy, the destination cannot be opened at the start", 1, [](TwoItems& f) { f.Tree(); },
     FailingAtTheStart(2, true), [](TwoItems& f) { return int(f.TreeFilesCopied() == 2); },
     [](TwoItems& f) { f.TreeFilesKept(); }, "Unable to create directory|\"C:\\DST\".", "Access denied", 0},
    {"copy tree, a directory cannot be made", 2, [](TwoItems& f) { f.Tree(); },
     [](TwoItems& f, bool lasting) {
         // Making directory 2 is the first of A or B, so one of the two subtrees is left out.
         f.Fail(DosCall::MakeDir, 2, EACCES, lasting);  // the first is TREE's own copy
         CopyTreeFiles(f.ctx, f.dialogs, f.tree, false);
     },
     [](TwoItems& f) { return f.TreeFilesCopied(); }, [](TwoItems& f) { f.TreeFilesKept(); },
     "Unable to create directory|\"C:\\DST\\TREE\\", "Access denied", 0},
    {"copy tree, a directory cannot be read", 2, [](TwoItems& f) { f.Tree(); },
     [](TwoItems& f, bool lasting) {
         // The directory opened after the first one below is made is its source.
         f.dos.Faults().BeforeNth(DosCall::MakeDir, 2, [&f, lasting] { f.Fail(DosCall::OpenDir, 2, EACCES, lasting); });
         // The hook runs just before the second MakeDir and only then arms the OpenDir fault, so
         // the fault lands on a directory opened after that point.
         CopyTreeFiles(f.ctx, f.dialogs, f.tree, false);
     },
     [](TwoItems& f) { return f.TreeFilesCopied(); }, [](TwoItems& f) { f.TreeFilesKept(); },
     "Unable to read directory|\"C:\\SRC\\TREE\\", "Access denied", 0},
    {"move tree, an emptied directory cannot be removed", 2,
     [](TwoItems& f) {
         // Because dst/TREE already exists, the move cannot be one rename. The files go over one
         // by one and the emptied source directories are removed, and the first removal fails.
         f.tmp.MakeDir("dst/TREE");  // the tree goes over file by file
         f.Tree();
     },
     [](TwoItems& f, bool lasting) {
         f.Fail(DosCall::RemoveDir, 1, EACCES, lasting);
         CopyTreeFiles(f.ctx, f.dialogs, f.tree, true);
     },
     [](TwoItems& f) { return !f.tmp.Exists("src/TREE/A") + !f.tmp.Exists("src/TREE/B"); },
     [](TwoItems& f) { f.TreeFilesKept(); }, "Unable to remove directory:|C:\\SRC\\TREE\\", "Access denied", 0},
    {"move tree in one rename", 1, [](TwoItems& f) { f.Tree(); },
     [](TwoItems& f, bool lasting) {
         // When dst/TREE is absent, the whole tree moves in a single Rename; that is the call that
         // fails here.
         f.Fail(DosCall::Rename, 1, EACCES, lasting);
         CopyTreeFiles(f.ctx, f.dialogs, f.tree, true);
     },
     [](TwoItems& f) { return int(!f.tmp.Exists("src/TREE") && f.TreeFilesCopied() == 2); },
     [](TwoItems& f) { f.TreeFilesKept(); }, "Error 5 - Unable to move|C:\\SRC\\TREE to|C:\\DST\\TREE",
     "Access denied", 0},
    {"describe two files", 2,
     [](TwoItems& f) {
         f.tmp.WriteFile("src/a.txt", "a");
         f.tmp.WriteFile("src/b.txt", "b");
         f.tmp.WriteFile("src/descript.ion", "a.txt Old a\r\nb.txt Old b\r\n");
         f.Reread();
         f.Select({"a.txt", "b.txt"});
     },
     [](TwoItems& f, bool lasting) {
         // The first Rename is the rewrite taking descript.ion's place for a.txt.
         f.Fail(DosCall::Rename, 1, EACCES, lasting);  // the rewrite takes the old file's place
         DescribeFiles(f.ctx, [](const DescribePrompt&) { return std::optional<std::string>("New"); });
     },
     [](TwoItems& f) {
         // Counts 0 to 2 files whose stored description is "New".
         return (GetDescription(f.dos, "C:\\SRC\\A.TXT") == "New") + (GetDescription(f.dos, "C:\\SRC\\B.TXT") == "New");
     },
     [](TwoItems& f) {
         int left = 0;
         for (const char* n : {"A", "B"}) {
             const std::string d = GetDescription(f.dos, std::string("C:\\SRC\\") + n + ".TXT");
             // n[0] + 32 turns 'A' into 'a', so the old text expected for A.TXT is "Old a".
             EXPECT_TRUE(d == "New" || d == std::string("Old ") + char(n[0] + 32)) << d;
             left += d != "New";
         }
         // The marks left must equal the number of files whose description did not change.
         EXPECT_EQ(f.left.selectedCount, left) << "a file left out keeps its mark";
     },
     "Unable to store the description|of a.txt.", "Access denied", 0},
    {"descriptions written when the operation ends", 2,
     [](TwoItems& f) {
         f.tmp.MakeDir("src/X");
         f.tmp.MakeDir("src/Y");
         f.tmp.WriteFile("src/X/descript.ion", "a.txt Old\r\n");
         f.tmp.WriteFile("src/Y/descript.ion", "b.txt Old\r\n");
     },
     [](TwoItems& f, bool lasting) {
         // Inside the batch, both changes are only gathered. The one failing Rename is armed after
         // them, so it hits the first directory's rewrite when FinishDescriptions writes the
         // gathered lines.
         DescriptionBatch batch(f.dos);
         EXPECT_EQ(SetDescription(f.dos, "C:\\SRC\\X\\A.TXT", "New"), kDosOk);
         EXPECT_EQ(SetDescription(f.dos, "C:\\SRC\\Y\\B.TXT", "New"), kDosOk);
         f.Fail(DosCall::Rename, 1, EACCES, lasting);
         FinishDescriptions(batch, f.ui);
     },
     [](TwoItems& f) {
         return (f.tmp.ReadFile("src/X/descript.ion") == "a.txt New\r\n") +
                (f.tmp.ReadFile("src/Y/descript.ion") == "b.txt New\r\n");
     },
     [](TwoItems& f) {
         for (const char* d : {"src/X/descript.ion", "src/Y/descript.ion"}) {
             const std::string now = f.tmp.ReadFile(d);
             EXPECT_TRUE(now.ends_with(" Old\r\n") || now.ends_with(" New\r\n")) << now;
             // Replaces the last three characters of the path, "ion", to check that no file by the
             // ")$(" name is left beside it.
             EXPECT_FALSE(f.tmp.Exists(std::string(d).replace(std::string(d).size() - 3, 3, ")$(")));
         }
     },
     // Stop asks nothing more; the other directory's lines still go in.
     "Unable to write the descriptions in|C:\\SRC\\X", "Access denied", 1},
    {"extraction from an archive panel", 2,
     [](TwoItems& f) {
         f.tmp.WriteFile("src/a.txt", "member a");
         f.tmp.WriteFile("src/b.txt", "member b");
         // Builds a real tar archive with the system tar in src, so the panel can list its two
         // members.
         ASSERT_EQ(std::system(("cd '" + f.tmp.path() + "/src' && tar cf t.tar a.txt b.txt").c_str()), 0);
         f.left.mode = kPanelArchive;
         f.left.rememberedName = "T.TAR";
         f.left.archivePath.clear();
         // Lists the archive's members in the panel, then selects every member but "..".
         ReadArchivePanel(f.dos, f.left);
         for (FileEntry& e : f.left.entries)
             if (e.name != "..") f.left.Select(e, true);
         ASSERT_EQ(f.left.selectedCount, 2);
     },
     [](TwoItems& f, bool lasting) {
         // A directory where a member's file belongs is never replaced.
         f.tmp.MakeDir("dst/a.txt");
         // A lasting fault here means b.txt's target is blocked by a directory too.
         if (lasting) f.tmp.MakeDir("dst/b.txt");
         ExtractArchiveMembers(f.ctx, f.dialogs, "C:\\DST");
     },
     [](TwoItems& f) { return f.Holds("dst/a.txt", "member a") + f.Holds("dst/b.txt", "member b"); },
     [](TwoItems& f) {
         // No entry starting with ".wyn-" may remain in dst.
         for (const std::string& n : f.Names("dst")) EXPECT_NE(n.rfind(".wyn-", 0), 0u) << "left behind: " << n;
         // Left out or never reached (after Stop): the entry keeps its mark.
         const int extracted = f.Holds("dst/a.txt", "member a") + f.Holds("dst/b.txt", "member b");
         // A member that was left out or never reached (after Stop) keeps its mark.
         EXPECT_EQ(f.left.selectedCount, 2 - extracted);
     },
     "Unable to extract|T.TAR:\\a.txt to|C:\\DST\\a.txt", "Is a directory", 0,
     [](TwoItems& f) { std::filesystem::remove(f.tmp / "dst/a.txt"); }},
};

TEST(FailureChoices, EachAnswerOnDirectoriesDescriptionsAndArchiveMembers) {
    struct Answer {
        FailAnswer answer;
        bool lasting;
    };
    const Answer kAnswers[] = {
        {FailAnswer::Retry, false}, {FailAnswer::Skip, false}, {FailAnswer::SkipAll, true}, {FailAnswer::Stop, false}};
    for (const ItemPath& path : kItemPaths) {
        for (const Answer& a : kAnswers) {
            // Skip all is neither offered nor tried where only one item exists.
            if (a.answer == FailAnswer::SkipAll && path.items == 1) continue;
            SCOPED_TRACE(std::string(path.name) + " answered " + std::to_string(static_cast<int>(a.answer)));
            TwoItems f;
            path.build(f);
            // For Retry, the mend runs when the question is shown, removing what no fault plan can
            // clear (here the blocking directory) so the retry can succeed.
            if (a.answer == FailAnswer::Retry && path.mend) f.ui.onFailure = [&] { path.mend(f); };
            f.ui.failAnswers = {a.answer};
            path.run(f, a.lasting);
            // Faults are cleared before the checks, which read files and descriptions.
            f.dos.Faults().Reset();
            ASSERT_EQ(f.ui.failures.size(), 1u) << "one question, about the first item";
            EXPECT_THAT(f.ui.failures[0], StartsWith(path.text));
            EXPECT_THAT(f.ui.failures[0], ::testing::EndsWith(std::string("|") + path.reason));
            EXPECT_EQ(f.ui.failuresOfferedSkipAll[0], path.items > 1);
            EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
            // For example, with two items: Retry gives 2, Skip gives 1, Stop gives afterStop, and
            // Skip all gives 0 because its lasting fault fails the second item too.
            const int expected = a.answer == FailAnswer::Retry  ? path.items
                                 : a.answer == FailAnswer::Skip ? path.items - 1
                                 : a.answer == FailAnswer::Stop ? path.afterStop
                                                                : 0;
            EXPECT_EQ(path.done(f), expected);
            path.kept(f);
            // The flag is expected false afterwards, even when the answer was Stop.
            EXPECT_FALSE(f.abortRequested) << "cleared when the operation ends";
        }
    }
}

TEST(FailureReasons, WordsForTheHostErrorOrTheDosCode) {
    struct Case {
        int err;  // 0: none kept
        DosCode code;
        const char* words;
    };
    const Case kCases[] = {
        {EACCES, kDosAccessDenied, "Access denied"},
        {EPERM, kDosAccessDenied, "Access denied"},
        {ENOSPC, kDosDiskWriteError, "Disk full"},
        {EISDIR, kDosAccessDenied, "Is a directory"},
        {ENAMETOOLONG, kDosPathNotFound, "Name too long"},
        {EROFS, kDosWriteProtected, "Read-only file system"},
        {EIO, kDosNotReady, "Input/output error"},
        {0, kDosAccessDenied, "Access denied"},
        {0, kDosDiskWriteError, "Disk full"},
        {0, kDosFileNotFound, "File not found"},
        {0, kDosGeneralFailure, "DOS error 31"},
        // A host error kept from another failure is not taken for this one.
        {EISDIR, kDosFileNotFound, "File not found"},
    };
    for (const Case& c : kCases) {
        // Clears any host error kept from the previous case, so each case names its reason on its
        // own.
        ClearHostError();
        if (c.err != 0) {
            // Mapping the errno also keeps it as the host error. The last case maps EISDIR to
            // kDosAccessDenied, yet expects the words for kDosFileNotFound, showing a kept errno
            // is not used for a different code.
            EXPECT_EQ(DosCodeFromErrno(c.err), c.code == kDosFileNotFound ? kDosAccessDenied : c.code);
        }
        // With a kept errno the text is the host reason, for example EISDIR gives "Is a
        // directory". Without one it falls back to the DOS code, and a code with no words of its
        // own is named by its number.
        EXPECT_EQ(FailureReasonText(c.code), c.words) << c.err << " " << DosErrorNumber(c.code);
    }
    ClearHostError();
}

// A result that carries its host reason is named by that reason alone, however
// many failures came after it; a directory a walk could not read says so.
TEST(FailureReasons, AResultCarriesItsOwnReason) {
    const struct {
        int err;
        const char* words;
        const char* walkWords;
    } kCases[] = {
        {EMFILE, "Too many open files", "Too many open files"},
        {ENFILE, "Too many open files", "Too many open files"},
        {EIO, "Input/output error", "Read error"},
        {EACCES, "Access denied", "Access denied"},
        {ELOOP, "Too many levels of symbolic links", "Too many levels of symbolic links"},
    };
    for (const auto& c : kCases) {
        const DosResult r = DosResult::FromErrno(c.err);
        // Keeps a different host error after `r` was made; `r` must still be named by its own
        // errno.
        IgnoreError(DosCodeFromErrno(ENOSPC));  // a later failure of another kind
        EXPECT_EQ(FailureReasonText(r), c.words) << c.err;
        WalkTroubles troubles;
        // Two unreadable directories: the text counts both and names only the first, without its
        // trailing backslash. The reason for a walk can differ from the plain words; EIO shows as
        // "Read error".
        troubles.Collector()("C:\\A\\B\\", r);
        troubles.Add("C:\\OTHER\\", DosResult::FromErrno(ENOSPC));
        EXPECT_EQ(MessageBoxText(troubles.Text("Left out.")),  // as the box shows it
                  std::string("2 directories could not be read, first:|\"C:\\A\\B\" (") + c.walkWords + ")|Left out.")
            << c.err;
    }
    // A result made from a DOS code alone gets that code's own words.
    EXPECT_EQ(FailureReasonText(DosResult(kDosEntryReplaced)), "Replaced meanwhile (by a link or another entry)");
    ClearHostError();
}

}  // namespace
}  // namespace wyn
