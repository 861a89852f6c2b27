// The one failure question of the file operations: a fault at the second of
// three files, answered Retry, Skip, Skip all or Stop, for each family of
// operations; what each answer leaves on the disk; the reason in words.
#include <cerrno>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fm/ops/attributes_change.h"
#include "fm/ops/copy_commands.h"
#include "fm/ops/copy_fixture.h"
#include "fm/ops/copy_tree.h"
#include "fm/ops/delete_files.h"
#include "fm/files/entry_reason.h"
#include "fm/ops/file_times_change.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using test::CopyFixture;

constexpr const char* kFiles[] = {"a.txt", "b.txt", "c.txt"};

struct Fixture : CopyFixture {
    Fixture() {
        for (const char* n : kFiles) tmp.WriteFile(std::string("src/") + n, std::string("data of ") + n);
        Reread();
        Select({"a.txt", "b.txt", "c.txt"});
    }
    // A zero link count from Stat is taken as "no such file".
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

// Describes one operation family: the kind of DOS call to break and its errno, the expected start
// of the question and its reason line, how to run the operation, and how to tell that a given file
// was handled.
struct Family {
    const char* name;
    DosCall call;  // the kind of call that fails
    int err;
    const char* text;    // how the question begins
    const char* reason;  // the reason line
    std::function<void(Fixture&)> run;
    std::function<bool(Fixture&, const char*)> done;  // the operation reached that file
};

// There are five families, and each question text is the one shown for b.txt. Copy's text goes on
// past "to|" with the destination, which the test does not pin down.
const Family kFamilies[] = {
    {"copy", DosCall::Write, ENOSPC, "Error 1 - Unable to copy file|C:\\SRC\\b.txt to|", "Disk full",
     [](Fixture& f) { CopyFiles(f.ctx, f.dialogs); },
     [](Fixture& f, const char* n) { return f.tmp.ReadFile(std::string("dst/") + n) == std::string("data of ") + n; }},
    {"move", DosCall::Rename, EACCES, "Error ", "Access denied", [](Fixture& f) { RenameMoveFiles(f.ctx, f.dialogs); },
     [](Fixture& f, const char* n) {
         // A move counts only when the file is at dst and gone from src, so a copy left behind
         // does not pass.
         return f.Exists(std::string("dst/") + n) && !f.Exists(std::string("src/") + n);
     }},
    {"delete", DosCall::Delete, EACCES, "Unable to erase file|\"C:\\SRC\\b.txt\".", "Access denied",
     [](Fixture& f) {
         f.ui.answers = {OpAnswer::Yes};  // "Are you sure?"
         // The verifier always agrees with no wipe, so only the scripted Yes and the injected
         // fault decide the outcome.
         DeleteFilesCommand(f.ctx, [](const DeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; },
                            nullptr);
     },
     [](Fixture& f, const char* n) { return !f.Exists(std::string("src/") + n); }},
    {"attributes", DosCall::SetAttr, EPERM, "Unable to set file attributes|on b.txt.", "Access denied",
     [](Fixture& f) {
         // Every file is asked to get kAttrHidden. The done check for this family looks for that
         // bit.
         ChangeAttributes(f.ctx, [](const AttributePrompt&) {
             return std::optional<AttributeChoice>(AttributeChoice{kAttrHidden, true, false});
         });
     },
     [](Fixture& f, const char* n) { return (f.Attr(n) & kAttrHidden) != 0; }},
    {"times", DosCall::SetStamp, EROFS, "Unable to set file time|on b.txt.", "Read-only file system",
     [](Fixture& f) {
         // Every file's stamp is set to 01/01/2001, and the done check compares only the date
         // field.
         ChangeFileTimes(
             f.ctx, [](const TimePrompt&) { return std::optional<TimeFields>({"01:00:00", "01/01/2001"}); },
             DosStamp{});
     },
     [](Fixture& f, const char* n) { return FieldsOfStamp(f.StampOf(n)).date == "01/01/2001"; }},
};

// How many calls of the family's kind one file takes (the files are alike).
int CallsPerFile(const Family& family) {
    // The family runs once without faults on a fresh fixture, and the call count is divided by the
    // three files. For example, two writes per file give 6 calls and perFile 2. A fault at call 3
    // is then the first write for b.txt, as long as files are handled in order.
    Fixture f;
    family.run(f);
    const int calls = f.dos.Faults().Calls(family.call);
    // A count that does not divide by three would break the per-file arithmetic above.
    EXPECT_EQ(calls % 3, 0) << family.name;
    return calls / 3;
}

TEST(FailureChoices, EachAnswerAtTheSecondOfThreeFiles) {
    struct Answer {
        FailAnswer answer;
        bool lasting;  // the fault stays (every later call fails too)
        bool done[3];  // which files the operation reached
    };
    const Answer kAnswers[] = {
        {FailAnswer::Retry, false, {true, true, true}},    // the fault has cleared: the retry succeeds
        {FailAnswer::Skip, false, {true, false, true}},    // the others are done
        {FailAnswer::SkipAll, true, {true, false, false}}, // the third fails too, without a question
        {FailAnswer::Stop, false, {true, false, false}},   // the third is never tried
    };
    for (const Family& family : kFamilies) {
        const int perFile = CallsPerFile(family);
        ASSERT_GT(perFile, 0) << family.name;
        for (const Answer& a : kAnswers) {
            SCOPED_TRACE(std::string(family.name) + " answered " + std::to_string(static_cast<int>(a.answer)));
            Fixture f;
            // SkipAll needs a fault that lasts, so c.txt fails without asking. The other answers
            // fail only that one call, so a Retry succeeds.
            if (a.lasting)
                f.dos.Faults().FailFrom(family.call, perFile + 1, family.err);
            else
                f.dos.Faults().FailNth(family.call, perFile + 1, family.err);
            f.ui.failAnswers = {a.answer};
            family.run(f);
            ASSERT_EQ(f.ui.failures.size(), 1u) << "one question, for b.txt";
            EXPECT_THAT(f.ui.failures[0], StartsWith(family.text));
            EXPECT_THAT(f.ui.failures[0], HasSubstr(std::string("|") + family.reason));
            // Three files are selected, so Skip all must be offered.
            EXPECT_TRUE(f.ui.failuresOfferedSkipAll[0]);
            // Failures go through the failure question, never through plain messages.
            EXPECT_TRUE(f.ui.messages.empty());
            for (int i = 0; i < 3; ++i) EXPECT_EQ(family.done(f, kFiles[i]), a.done[i]) << kFiles[i];
            // Whatever was answered, no half-done file lies anywhere under a name of its own.
            for (const std::string& n : f.Names("dst")) EXPECT_THAT(n, ::testing::MatchesRegex("[abc]\\.txt")) << n;
            // Only the three plain names may appear in src or dst, so no temporary or partial file
            // is left under another name.
            for (const std::string& n : f.Names("src")) EXPECT_THAT(n, ::testing::MatchesRegex("[abc]\\.txt")) << n;
            // Any file that exists must hold its full contents.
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

TEST(FailureChoices, OneFileIsNotOfferedSkipAllAndRetryCopiesItWhole) {
    Fixture f;
    for (FileEntry& e : f.left.entries) e.selected = false;
    f.left.selectedCount = 0;
    ASSERT_TRUE(f.Highlight("b.txt"));
    // Only the first write fails, so the Retry writes the whole file.
    f.dos.Faults().FailNth(DosCall::Write, 1, ENOSPC);
    f.ui.failAnswers = {FailAnswer::Retry};
    CopyFiles(f.ctx, f.dialogs);
    ASSERT_EQ(f.ui.failures.size(), 1u);
    EXPECT_EQ(f.ui.failures[0], "Unable to copy file|C:\\SRC\\b.txt to|C:\\DST\\b.txt|Disk full");
    EXPECT_FALSE(f.ui.failuresOfferedSkipAll[0]);
    EXPECT_EQ(f.tmp.ReadFile("dst/b.txt"), "data of b.txt");
}

TEST(FailureChoices, AFullDiskAsksOnceForManyFilesAfterSkipAll) {
    Fixture f;
    for (int i = 0; i < 20; ++i) f.tmp.WriteFile("src/f" + std::to_string(i) + ".txt", "x");
    f.Reread();
    for (FileEntry& e : f.left.entries) e.selected = false;
    f.left.selectedCount = 0;
    // Only plain files are selected: the three from the fixture and the twenty just written.
    for (FileEntry& e : f.left.entries)
        if (!e.IsDirectory()) f.Select({e.name.c_str()});
    // Every write from the first onward fails, so each of the 23 files fails. Skip all silences
    // all but the first question.
    f.dos.Faults().FailFrom(DosCall::Write, 1, ENOSPC);
    f.ui.failAnswers = {FailAnswer::SkipAll};
    CopyFiles(f.ctx, f.dialogs);
    EXPECT_EQ(f.ui.failures.size(), 1u);
    EXPECT_TRUE(f.Names("dst").empty()) << "nothing half-written stays";
    // 3 + 20 = 23. No file was copied, so none is deselected.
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
    // The stubbed tree services ignore additions and report a fixed size of 10 files and 2
    // directories, which matches the tree built above.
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
    // Creating directories takes no write, so SUB is made. Every file fails and none is kept.
    EXPECT_EQ(f.Names("dst/TREE"), std::vector<std::string>{"SUB"}) << "nothing half-written stays";
    EXPECT_TRUE(f.Names("dst/TREE/SUB").empty());
    // The source is untouched: five files plus SUB.
    EXPECT_EQ(f.Names("src/TREE").size(), 6u);
}

// Each case shows which words FailureReasonText picks: the host errno kept by DosCodeFromErrno
// when the code matches it, otherwise the DOS code alone. 77 falls back to the generic "DOS error
// 77".
TEST(FailureReasons, WordsForTheHostErrorOrTheDosCode) {
    struct Case {
        int err;  // 0: none kept
        int code;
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
        {0, 77, "DOS error 77"},
        // A host error kept from another failure is not taken for this one.
        {EISDIR, kDosFileNotFound, "File not found"},
    };
    for (const Case& c : kCases) {
        // Each case starts with no host error kept, so one case cannot colour the next.
        ClearHostError();
        if (c.err != 0) {
            // The expected code is the case's own, except for the last case. There EISDIR maps to
            // access denied, while the text is asked for kDosFileNotFound, so the kept "Is a
            // directory" must not be used.
            EXPECT_EQ(DosCodeFromErrno(c.err), c.code == kDosFileNotFound ? kDosAccessDenied : c.code);
        }
        EXPECT_EQ(FailureReasonText(c.code), c.words) << c.err << " " << c.code;
    }
    // Nothing is left kept for later tests in the process.
    ClearHostError();
}

}  // namespace
}  // namespace wyn
