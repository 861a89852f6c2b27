// Wiping and erasing over real files: the bytes each pass leaves, the
// read-only question, links, and a failure at every kind of I/O call.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fm/operation_support/delete_progress.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"
#include "fm/operations/scripted_op_ui.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::ScriptedOpUi;
using test::TempDir;

struct ProgressFixture {
    ProgressFixture() {
        tmp.MakeDir("c");
        tmp.MakeDir("outside");
        // The second argument places the current directory at the root of C, so the bare names
        // below, such as F.DAT, are reported back as C:\F.DAT.
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
    }
    // Sets the mark through the Dos layer rather than on the host file, so the mark lands wherever
    // that layer keeps attributes.
    void ReadOnly(const std::string& dosPath) { ASSERT_EQ(dos->SetAttr(dosPath, kAttrReadOnly), kDosOk); }
    // Looks at the host file under c directly, so the answer does not depend on the Dos layer
    // under test.
    bool Exists(const std::string& name) const { return tmp.Exists("c/" + name); }

    TempDir tmp;
    std::unique_ptr<Dos> dos;
    ScriptedOpUi ui;
};
struct DeleteProgressTest : ProgressFixture, ::testing::Test {};

// A wipe method and the byte each of its passes writes, in order. An empty list means the file is
// only unlinked.
struct WipeCase {
    WipeMethod method;
    std::vector<uint8_t> passes;
};

const WipeCase kWipes[] = {
    {WipeMethod::None, {}},
    {WipeMethod::Quick, {0xFF}},
    {WipeMethod::Dod, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xF6}},
};
// The sizes are empty, one byte, two neighbouring sizes and a large file. A pass that stops short,
// or writes one byte too many, shows in the file's length.
const size_t kSizes[] = {0, 1, 10240, 10241, 1000000};

// A flush that fails after pass k keeps the file exactly as pass k left it: so
// each pass is seen to cover every byte with its own pattern without growing
// the file, and a failed flush never lets the file be erased.
TEST_F(DeleteProgressTest, EveryPassCoversTheFileWithItsByteAndIsFlushed) {
    for (const WipeCase& w : kWipes) {
        for (size_t size : kSizes) {
            SCOPED_TRACE("method " + std::to_string(static_cast<int>(w.method)) + ", size " + std::to_string(size));
            const std::string original(size, 'q');
            // Only pass k's flush fails, so the file is left holding pass k's byte. With no passes
            // this loop never runs, and only the erase below is checked.
            for (size_t k = 1; k <= w.passes.size(); ++k) {
                tmp.WriteFile("c/f.dat", original);
                // Clears the previous round's scripted failure and call counts before the next
                // failure is armed.
                dos->Faults().Reset();
                dos->Faults().FailNth(DosCall::Flush, static_cast<int>(k), EIO);
                ui.failures.clear();
                bool delStop = false;
                DeleteProgress del(*dos, ui, delStop, 1, w.method, false);
                EXPECT_EQ(del.DeleteFile("F.DAT"), DeleteOutcome::Failed);
                ASSERT_TRUE(Exists("f.dat"));
                // A short or growing pass would change the length, or leave a 'q'. For example,
                // Dod with k = 7 and size 10241 expects 10241 copies of its seventh byte.
                EXPECT_EQ(tmp.ReadFile("c/f.dat"), std::string(size, static_cast<char>(w.passes[k - 1])))
                    << "after pass " << k;
                // Title, DOS path and error text are joined by '|'. The error text is what the C
                // library gives for EIO.
                EXPECT_EQ(ui.failures, std::vector<std::string>{"Unable to erase file|\"C:\\F.DAT\".|Input/output error"});
                EXPECT_EQ(del.FilesDone(), 0);
            }
            tmp.WriteFile("c/f.dat", original);
            dos->Faults().Reset();
            ui.failures.clear();
            bool delStop = false;
            DeleteProgress del(*dos, ui, delStop, 1, w.method, false);
            EXPECT_EQ(del.DeleteFile("F.DAT"), DeleteOutcome::Erased);
            EXPECT_FALSE(Exists("f.dat"));
            EXPECT_TRUE(ui.failures.empty());
            EXPECT_TRUE(ui.messages.empty());
            // There is one flush per pass: zero for None, one for Quick and seven for Dod.
            EXPECT_EQ(dos->Faults().Calls(DosCall::Flush), static_cast<int>(w.passes.size()));
            EXPECT_EQ(del.FilesDone(), 1);
        }
    }
}

struct FaultCase {
    const char* what;
    DosCall call;
    int err;
};

// A failure anywhere keeps the file (and its read-only mark), says so, and the next file still goes.
TEST_F(DeleteProgressTest, AFailureKeepsTheFileAndTheNextOneFollows) {
    // Each call fails on its first use only. B is then erased only if the eraser carries on after
    // A's failure.
    const FaultCase cases[] = {
        {"open", DosCall::Open, EIO},          {"open", DosCall::Open, ENOSPC},
        {"write", DosCall::Write, EIO},        {"write", DosCall::Write, ENOSPC},
        {"fdatasync", DosCall::Flush, EIO},    {"fdatasync", DosCall::Flush, ENOSPC},
        {"close", DosCall::Close, EIO},        {"unlink", DosCall::Delete, EIO},
        {"attributes", DosCall::SetAttr, EIO},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " errno " + std::to_string(c.err));
        tmp.WriteFile("c/a.txt", "first file");
        tmp.WriteFile("c/b.txt", "second file");
        // A is read-only, so the question is asked and answered Yes. After a failure at any step,
        // A must still show the mark.
        ReadOnly("C:\\A.TXT");
        dos->Faults().Reset();
        dos->Faults().FailNth(c.call, 1, c.err);
        ui.failures.clear();
        ui.answers = {OpAnswer::Yes};
        bool delStop = false;
        DeleteProgress del(*dos, ui, delStop, 2, WipeMethod::Quick, false);
        EXPECT_EQ(del.DeleteFile("A.TXT"), DeleteOutcome::Failed);
        EXPECT_EQ(del.DeleteFile("B.TXT"), DeleteOutcome::Erased);
        // Fired shows the scripted failure was reached, so a case cannot pass by never making that
        // call.
        EXPECT_TRUE(dos->Faults().Fired());
        ASSERT_TRUE(Exists("a.txt"));
        EXPECT_FALSE(Exists("b.txt"));
        uint8_t attr = 0;
        EXPECT_EQ(dos->GetAttr("C:\\A.TXT", attr), kDosOk);
        EXPECT_TRUE(attr & kAttrReadOnly);
        // The expected line has no error part, so the same text serves both EIO and ENOSPC.
        EXPECT_EQ(ui.FailureTexts(), std::vector<std::string>{"Unable to erase file|\"C:\\A.TXT\"."});
        EXPECT_TRUE(ui.messages.empty());
        // Only B counts as done.
        EXPECT_EQ(del.FilesDone(), 1);
        // Lifts the mark so that the next case starts with A not read-only.
        IgnoreError(dos->SetAttr("C:\\A.TXT", 0));
    }
}

struct ReadOnlyCase {
    const char* what;
    std::vector<OpAnswer> answers;
    std::string survivors;  // of the files a..d, all read-only
    size_t questions;
};

TEST_F(DeleteProgressTest, ReadOnlyQuestionYesNoCancelAll) {
    // With No, Yes, No, Yes, files b and d go and a and c stay. With Yes then Cancel, a is erased
    // and the stop at b keeps b, c and d, after two questions. With No then All, a stays and b to
    // d go, with no question after b.
    const ReadOnlyCase cases[] = {
        {"each answered", {OpAnswer::No, OpAnswer::Yes, OpAnswer::No, OpAnswer::Yes}, "ac", 4},
        {"cancel leaves every later file", {OpAnswer::Yes, OpAnswer::Cancel}, "bcd", 2},
        {"all covers every later file", {OpAnswer::No, OpAnswer::All}, "a", 2},
    };
    for (const ReadOnlyCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (char n = 'a'; n <= 'd'; ++n) {
            tmp.WriteFile(std::string("c/") + n, "x");
            ReadOnly(std::string("C:\\") + n);
        }
        ui.questions.clear();
        ui.answers.assign(c.answers.begin(), c.answers.end());
        bool delStop = false;
        // Four files are announced, matching the four DeleteFile calls below.
        DeleteProgress del(*dos, ui, delStop, 4, WipeMethod::Quick, true);
        for (char n = 'a'; n <= 'd'; ++n) del.DeleteFile(std::string(1, n));
        std::string left;
        for (char n = 'a'; n <= 'd'; ++n)
            if (Exists(std::string(1, n))) left += n;
        EXPECT_EQ(left, c.survivors);
        EXPECT_EQ(ui.questions.size(), c.questions);
        // Every case starts at a, so the first question is always about C:\a.
        EXPECT_EQ(ui.questions[0], "\"C:\\a\"|is marked as read only.|Do you still wish to delete it?");
        // Only erased files count. For example, survivors "bcd" leave FilesDone at 1.
        EXPECT_EQ(del.FilesDone(), static_cast<int>(4 - c.survivors.size()));
        // Clears the mark on survivors so the next case can write them again.
        for (char n = 'a'; n <= 'd'; ++n)
            if (Exists(std::string(1, n))) IgnoreError(dos->SetAttr(std::string("C:\\") + n, 0));
    }
}

// The operation ends through one value: Cancel at the read-only question and Stop
// at the failure question set the stop value the caller handed over (its Esc and
// its refused questions set the same one), and a value set by the caller is read
// before the next file as the eraser's own Cancel is.
TEST_F(DeleteProgressTest, CancelStopAndEscAreOneStopValue) {
    {
        SCOPED_TRACE("Cancel at the read-only question");
        tmp.WriteFile("c/a", "x");
        ReadOnly("C:\\a");
        // Cancel keeps this file and writes true into the caller's bool.
        ui.answers.assign({OpAnswer::Cancel});
        bool abortRequested = false;
        DeleteProgress del(*dos, ui, abortRequested, 2, WipeMethod::None, true);
        EXPECT_EQ(del.DeleteFile("a"), DeleteOutcome::Kept);
        EXPECT_TRUE(abortRequested);
        IgnoreError(dos->SetAttr("C:\\a", 0));
    }
    {
        SCOPED_TRACE("Stop at the failure question");
        tmp.WriteFile("c/b", "x");
        // The unlink fails with EACCES so the failure question is raised. Stop is its scripted
        // answer.
        dos->Faults().FailNth(DosCall::Delete, 1, EACCES);
        ui.failAnswers = {FailAnswer::Stop};
        bool abortRequested = false;
        DeleteProgress del(*dos, ui, abortRequested, 2, WipeMethod::None, true);
        EXPECT_EQ(del.DeleteFile("b"), DeleteOutcome::Failed);
        // Resets before the checks so no scripted state or count carries into the next block.
        dos->Faults().Reset();
        EXPECT_TRUE(abortRequested);
        // The failure tracker reports the same stop, so both views of the one value agree.
        EXPECT_TRUE(del.Failures().Stopped());
    }
    {
        SCOPED_TRACE("Esc seen by the caller");
        tmp.WriteFile("c/c", "x");
        bool abortRequested = false;
        DeleteProgress del(*dos, ui, abortRequested, 2, WipeMethod::None, true);
        // Set after construction, as the caller's Esc would be. The eraser reads the bool at each
        // file rather than holding a copy of it.
        abortRequested = true;
        EXPECT_TRUE(del.Cancelled());
        EXPECT_EQ(del.DeleteFile("c"), DeleteOutcome::Kept);
        EXPECT_TRUE(Exists("c"));
        // Resetting the failure tracker also clears the caller's bool, so the same eraser then
        // erases c.
        del.Failures().Reset();
        EXPECT_FALSE(abortRequested);
        EXPECT_EQ(del.DeleteFile("c"), DeleteOutcome::Erased);
    }
}

// Where no extended attributes are kept (a remote drive, a USB stick) a file
// still shows archive, and a dot file hidden, which no attribute write can take
// off: erasing a read-only one clears read-only alone, and succeeds.
TEST_F(DeleteProgressTest, ReadOnlyFilesAreErasedWhereOnlyTheModeKeepsAttributes) {
    // From here on, attributes are kept only in what the host file system shows.
    dos->UseExtendedAttributes(false);
    // Read-only added to what the file shows (which is all such a file system keeps).
    const auto readOnly = [&](const std::string& dosPath) {
        uint8_t attr = 0;
        ASSERT_EQ(dos->GetAttr(dosPath, attr), kDosOk);
        ASSERT_EQ(dos->SetAttr(dosPath, static_cast<uint8_t>(attr | kAttrReadOnly)), kDosOk);
    };
    for (WipeMethod method : {WipeMethod::None, WipeMethod::Quick}) {
        for (const char* name : {"plain.txt", ".hidden"}) {
            SCOPED_TRACE(std::string(name) + ", method " + std::to_string(static_cast<int>(method)));
            tmp.WriteFile(std::string("c/") + name, "data");
            // The DOS name of a host file, including a dot file, is asked of the Dos layer rather
            // than written by hand.
            const std::optional<std::string> dosPath = dos->DosPathOf(tmp / ("c/" + std::string(name)));
            ASSERT_TRUE(dosPath.has_value());
            readOnly(*dosPath);
            ui.answers.assign({OpAnswer::Yes});
            ui.failures.clear();
            bool delStop = false;
            DeleteProgress del(*dos, ui, delStop, 1, method, true);
            EXPECT_EQ(del.DeleteFile(*dosPath), DeleteOutcome::Erased);
            EXPECT_FALSE(Exists(name));
            EXPECT_TRUE(ui.failures.empty());
        }
    }
    tmp.WriteFile("c/kept.txt", "data");
    readOnly("C:\\KEPT.TXT");
    // Clearing for erase takes off read-only alone. The archive bit such a file always shows
    // stays, so the result must be exactly archive.
    ASSERT_EQ(ClearReadOnlyForErase(*dos, "C:\\KEPT.TXT"), kDosOk);
    uint8_t attr = 0;
    ASSERT_EQ(dos->GetAttr("C:\\KEPT.TXT", attr), kDosOk);
    EXPECT_EQ(attr, kAttrArchive);
}

// Links, names and entries swapped meanwhile, each erased with a wipe: what
// lies outside the drive (a link's target, the other name of a file) keeps its
// bytes and its mode, and the user hears of whatever is not done as asked.
struct IdentityCase {
    const char* what;
    std::function<void(ProgressFixture&)> make;  // makes c/victim (and whatever it needs)
    WipeMethod method;
    std::vector<OpAnswer> answers;
    DeleteOutcome want;
    std::vector<std::string> questions;
    std::vector<std::string> failures;
    // Whether c/victim still exists as an entry of any kind. lstat is used, so a dangling link
    // left behind counts.
    bool victimStays;
};

TEST(DeleteProgressLinks, LinksOtherNamesAndSwapsTouchNothingOutside) {
    const auto linkTo = [](const std::string& to) {
        return [to](ProgressFixture& t) {
            // A target starting with '/' is placed inside the temporary folder. Any other target
            // is used as written, relative to the link, so "nowhere" dangles and "victim" points
            // at itself.
            ASSERT_EQ(symlink((to.empty() || to[0] != '/' ? to : t.tmp / to.substr(1)).c_str(), (t.tmp / "c/victim").c_str()), 0);
        };
    };
    const auto secondName = [](ProgressFixture& t) {
        // A hard link: c/victim and outside/target are one file. A wipe through either name would
        // change the bytes outside the drive.
        ASSERT_EQ(link((t.tmp / "outside/target").c_str(), (t.tmp / "c/victim").c_str()), 0);
    };
    // A plain file that something else replaces just before step `call`.
    const auto swappedBefore = [](DosCall call, bool readOnly) {
        return [call, readOnly](ProgressFixture& t) {
            t.tmp.WriteFile("c/victim", "mine");
            if (readOnly) t.ReadOnly("C:\\VICTIM");
            // Runs just before the first call of that kind. The file moves to c/aside and a link
            // to the outside target takes its name, between the eraser's look at the entry and its
            // act on it.
            t.dos->Faults().BeforeNth(call, 1, [&t] {
                ASSERT_EQ(rename((t.tmp / "c/victim").c_str(), (t.tmp / "c/aside").c_str()), 0);
                ASSERT_EQ(symlink((t.tmp / "outside/target").c_str(), (t.tmp / "c/victim").c_str()), 0);
            });
        };
    };
    // Asked only when a pass would run. With None the second name is simply unlinked and no
    // question is expected.
    const std::string otherName =
        "\"C:\\VICTIM\"|has 1 other name that keeps its data:|erase this name only, without a wipe?";
    const std::string replaced =
        "Unable to erase file|\"C:\\VICTIM\".|Replaced meanwhile (by a link or another entry)";
    const IdentityCase cases[] = {
        {"link to a file", linkTo("/outside/target"), WipeMethod::Dod, {}, DeleteOutcome::Erased, {}, {}, false},
        {"link to a directory", linkTo("/outside"), WipeMethod::Dod, {}, DeleteOutcome::Erased, {}, {}, false},
        {"dangling link", linkTo("nowhere"), WipeMethod::Quick, {}, DeleteOutcome::Erased, {}, {}, false},
        {"link loop", linkTo("victim"), WipeMethod::Quick, {}, DeleteOutcome::Erased, {}, {}, false},
        {"two names, this one erased", secondName, WipeMethod::Quick, {OpAnswer::Yes}, DeleteOutcome::Erased,
         {otherName}, {}, false},
        {"two names, kept", secondName, WipeMethod::Dod, {OpAnswer::No}, DeleteOutcome::Kept, {otherName}, {}, true},
        {"two names, nothing to wipe", secondName, WipeMethod::None, {}, DeleteOutcome::Erased, {}, {}, false},
        {"swapped for a link before the wipe opens it", swappedBefore(DosCall::Open, false), WipeMethod::Dod, {},
         DeleteOutcome::Failed, {}, {replaced}, true},
        {"swapped for a link before read-only is cleared", swappedBefore(DosCall::SetAttr, true), WipeMethod::Quick,
         {OpAnswer::Yes}, DeleteOutcome::Failed,
         {"\"C:\\VICTIM\"|is marked as read only.|Do you still wish to delete it?"}, {replaced}, true},
    };
    for (const IdentityCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressFixture t;
        t.tmp.WriteFile("outside/target", "kept outside");
        // A distinct mode lets the check below see any chmod that reached the target through a
        // link.
        ASSERT_EQ(chmod((t.tmp / "outside/target").c_str(), 0640), 0);
        c.make(t);
        t.ui.answers.assign(c.answers.begin(), c.answers.end());
        bool delStop = false;
        DeleteProgress del(*t.dos, t.ui, delStop, 1, c.method, false);
        EXPECT_EQ(del.DeleteFile("C:\\VICTIM"), c.want);
        EXPECT_EQ(t.ui.questions, c.questions);
        EXPECT_EQ(t.ui.failures, c.failures);
        EXPECT_TRUE(t.ui.messages.empty());
        // lstat examines the entry itself, never through it, so a link still standing counts as
        // the victim staying.
        struct stat st {};
        EXPECT_EQ(lstat((t.tmp / "c/victim").c_str(), &st) == 0, c.victimStays);
        EXPECT_EQ(t.tmp.ReadFile("outside/target"), "kept outside");
        ASSERT_EQ(stat((t.tmp / "outside/target").c_str(), &st), 0);
        // 07777 keeps the permission and special bits, dropping the file-type bits of st_mode.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // c/aside appears only in the swap cases. Holding "mine" shows the file first seen was
        // never written after the swap.
        if (t.tmp.Exists("c/aside")) {
            EXPECT_EQ(t.tmp.ReadFile("c/aside"), "mine") << "the file swapped out is never reached";
        }
    }
}

TEST_F(DeleteProgressTest, MissingFilesAreSkippedAndDirectoriesRefused) {
    tmp.MakeDir("c/sub");
    bool delStop = false;
    DeleteProgress del(*dos, ui, delStop, 2, WipeMethod::Quick, false);
    // A name that is not there gives Missing, and no failure line: the only line expected is for
    // SUB.
    EXPECT_EQ(del.DeleteFile("GONE.TXT"), DeleteOutcome::Missing);
    // A directory is refused with the C library's text for EISDIR and left in place.
    EXPECT_EQ(del.DeleteFile("SUB"), DeleteOutcome::Failed);
    EXPECT_TRUE(Exists("sub"));
    EXPECT_EQ(ui.failures, std::vector<std::string>{"Unable to erase file|\"C:\\SUB\".|Is a directory"});
}

// Records each view call as a string, so the order and the values can be checked without a screen.
class RecordingView : public DeleteView {
public:
    std::vector<std::string> calls;
    void Open(int count, WipeMethod m) override {
        calls.push_back("open " + std::to_string(count) + " " + std::to_string(static_cast<int>(m)));
    }
    void ShowFile(std::string_view p) override { calls.push_back("file " + std::string(p)); }
    void Update(int files, int count, int64_t done, int64_t total) override {
        calls.push_back(std::to_string(files) + "/" + std::to_string(count) + " " + std::to_string(done) + "/" +
                        std::to_string(total));
    }
    void Close() override { calls.push_back("close"); }
};

TEST_F(DeleteProgressTest, WindowFollowsTheWipe) {
    tmp.WriteFile("c/a", std::string(10, 'a'));
    RecordingView view;
    {
        bool delStop = false;
        // The last argument hands the view to the eraser; ShowWindow then opens it.
        DeleteProgress del(*dos, ui, delStop, 1, WipeMethod::Dod, false, &view);
        del.ShowWindow();
        // The block ends here so del is destroyed before the checks, and any view call it makes on
        // the way out is recorded.
        del.DeleteFile("A");
    }
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.front(), "open 1 3");
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "file C:\\A"), view.calls.end());
    // Ten bytes under Dod's seven passes is 70 bytes of work. The current-file figures reach 70 of
    // 70 while the file count is still 0.
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "0/1 70/70"), view.calls.end());
    // The last update before close shows one file of one and 1000 of 1000.
    EXPECT_EQ(view.calls[view.calls.size() - 2], "1/1 1000/1000");
    EXPECT_EQ(view.calls.back(), "close");
}

}  // namespace
}  // namespace wyn
