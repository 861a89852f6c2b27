// Wiping and erasing over real files: the bytes each pass leaves, the
// read-only question, links, and a failure at every kind of I/O call.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "fm/ops/delete_progress.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"
#include "fm/ops/scripted_op_ui.h"

namespace wyn {
namespace {

using test::ScriptedOpUi;
using test::TempDir;

// The Dos has one drive, C, rooted at tmp/c. The "outside" folder lies beyond that drive as a
// target for links. ReadOnly sets the DOS read-only attribute, and Exists checks the host file
// under c.
class DeleteProgressTest : public ::testing::Test {
protected:
    DeleteProgressTest() {
        tmp.MakeDir("c");
        tmp.MakeDir("outside");
        dos = std::make_unique<Dos>(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
    }
    void ReadOnly(const std::string& dosPath) { ASSERT_EQ(dos->SetAttr(dosPath, kAttrReadOnly), kDosOk); }
    bool Exists(const std::string& name) const { return tmp.Exists("c/" + name); }

    TempDir tmp;
    std::unique_ptr<Dos> dos;
    ScriptedOpUi ui;
};

// passes lists the byte each wipe pass writes, in order; its size is the number of passes.
struct WipeCase {
    WipeMethod method;
    std::vector<uint8_t> passes;
};

// None writes no pass, Quick one, and Dod seven, alternating before a last different byte.
const WipeCase kWipes[] = {
    {WipeMethod::None, {}},
    {WipeMethod::Quick, {0xFF}},
    {WipeMethod::Dod, {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xF6}},
};
// Includes an empty file, a one-byte file, and two sizes one byte apart at 10240.
const size_t kSizes[] = {0, 1, 10240, 10241, 1000000};

// A flush that fails after pass k keeps the file exactly as pass k left it: so
// each pass is seen to cover every byte with its own pattern without growing
// the file, and a failed flush never lets the file be erased.
TEST_F(DeleteProgressTest, EveryPassCoversTheFileWithItsByteAndIsFlushed) {
    for (const WipeCase& w : kWipes) {
        for (size_t size : kSizes) {
            SCOPED_TRACE("method " + std::to_string(static_cast<int>(w.method)) + ", size " + std::to_string(size));
            const std::string original(size, 'q');
            // Failing the k-th flush stops the wipe right after pass k. For Dod with k = 7, every
            // byte must then be the last pattern byte and the size unchanged. The file is not
            // erased, and nothing counts as done.
            for (size_t k = 1; k <= w.passes.size(); ++k) {
                tmp.WriteFile("c/f.dat", original);
                dos->Faults().Reset();
                dos->Faults().FailNth(DosCall::Flush, static_cast<int>(k), EIO);
                ui.messages.clear();
                DeleteProgress del(*dos, ui, 1, w.method, false);
                EXPECT_EQ(del.DeleteFile("F.DAT"), DeleteOutcome::Failed);
                ASSERT_TRUE(Exists("f.dat"));
                EXPECT_EQ(tmp.ReadFile("c/f.dat"), std::string(size, static_cast<char>(w.passes[k - 1])))
                    << "after pass " << k;
                EXPECT_EQ(ui.messages, std::vector<std::string>{"Unable to erase file|\"C:\\F.DAT\"."});
                EXPECT_EQ(del.FilesDone(), 0);
            }
            // A clean run with no faults erases the file silently and counts it as done.
            tmp.WriteFile("c/f.dat", original);
            dos->Faults().Reset();
            ui.messages.clear();
            DeleteProgress del(*dos, ui, 1, w.method, false);
            EXPECT_EQ(del.DeleteFile("F.DAT"), DeleteOutcome::Erased);
            EXPECT_FALSE(Exists("f.dat"));
            EXPECT_TRUE(ui.messages.empty());
            // There is one flush per pass: 7 for Dod, 1 for Quick, none for None.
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
    // Each case fails the first call of one kind, including open, write, flush, close, unlink and
    // attribute change, with EIO or ENOSPC. a.txt is read-only and b.txt is not.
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
        ReadOnly("C:\\A.TXT");
        dos->Faults().Reset();
        // FailNth with 1 fails only the first such call, so b.txt's calls go through and it is
        // erased.
        dos->Faults().FailNth(c.call, 1, c.err);
        ui.messages.clear();
        ui.answers = {OpAnswer::Yes};
        DeleteProgress del(*dos, ui, 2, WipeMethod::Quick, false);
        EXPECT_EQ(del.DeleteFile("A.TXT"), DeleteOutcome::Failed);
        EXPECT_EQ(del.DeleteFile("B.TXT"), DeleteOutcome::Erased);
        EXPECT_TRUE(dos->Faults().Fired());
        ASSERT_TRUE(Exists("a.txt"));
        EXPECT_FALSE(Exists("b.txt"));
        uint8_t attr = 0;
        EXPECT_EQ(dos->GetAttr("C:\\A.TXT", attr), kDosOk);
        EXPECT_TRUE(attr & kAttrReadOnly);
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Unable to erase file|\"C:\\A.TXT\"."});
        EXPECT_EQ(del.FilesDone(), 1);
        // Clearing the mark lets the next case overwrite a.txt.
        IgnoreError(dos->SetAttr("C:\\A.TXT", 0));
    }
}

struct ReadOnlyCase {
    const char* what;
    std::vector<OpAnswer> answers;
    std::string survivors;  // of the files a..d, all read-only
    size_t questions;
};

// Four read-only files are deleted with asking turned on, one question per file. No keeps a file,
// and Cancel keeps that file and every later one without asking. All deletes that file and every
// later one without more questions. So No then All keeps only a after two questions.
TEST_F(DeleteProgressTest, ReadOnlyQuestionYesNoCancelAll) {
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
        DeleteProgress del(*dos, ui, 4, WipeMethod::Quick, true);
        for (char n = 'a'; n <= 'd'; ++n) del.DeleteFile(std::string(1, n));
        std::string left;
        for (char n = 'a'; n <= 'd'; ++n)
            if (Exists(std::string(1, n))) left += n;
        EXPECT_EQ(left, c.survivors);
        EXPECT_EQ(ui.questions.size(), c.questions);
        EXPECT_EQ(ui.questions[0], "\"C:\\a\"|is marked as read only.|Do you still wish to delete it?");
        EXPECT_EQ(del.FilesDone(), static_cast<int>(4 - c.survivors.size()));
        // Survivors lose their read-only mark so the next case can rewrite them.
        for (char n = 'a'; n <= 'd'; ++n)
            if (Exists(std::string(1, n))) IgnoreError(dos->SetAttr(std::string("C:\\") + n, 0));
    }
}

// Wiping through a link would destroy data that other names own.
TEST_F(DeleteProgressTest, LinksLoseOnlyTheirName) {
    // A symlink to a file outside the drive and a hard link pair one/two are deleted with the Dod
    // wipe. Only the names go: the outside target and two keep their bytes, so no pass wrote
    // through them.
    tmp.WriteFile("outside/target", "kept outside");
    ASSERT_EQ(symlink((tmp / "outside/target").c_str(), (tmp / "c/link").c_str()), 0);
    tmp.WriteFile("c/one", "shared data");
    ASSERT_EQ(link((tmp / "c/one").c_str(), (tmp / "c/two").c_str()), 0);
    DeleteProgress del(*dos, ui, 2, WipeMethod::Dod, false);
    EXPECT_EQ(del.DeleteFile("LINK"), DeleteOutcome::Erased);
    EXPECT_EQ(del.DeleteFile("ONE"), DeleteOutcome::Erased);
    EXPECT_FALSE(Exists("link"));
    EXPECT_FALSE(Exists("one"));
    EXPECT_EQ(tmp.ReadFile("outside/target"), "kept outside");
    EXPECT_EQ(tmp.ReadFile("c/two"), "shared data");
    EXPECT_TRUE(ui.messages.empty());
}

// A missing file is reported as Missing without a message. A directory is refused with the erase
// message and stays.
TEST_F(DeleteProgressTest, MissingFilesAreSkippedAndDirectoriesRefused) {
    tmp.MakeDir("c/sub");
    DeleteProgress del(*dos, ui, 2, WipeMethod::Quick, false);
    EXPECT_EQ(del.DeleteFile("GONE.TXT"), DeleteOutcome::Missing);
    EXPECT_EQ(del.DeleteFile("SUB"), DeleteOutcome::Failed);
    EXPECT_TRUE(Exists("sub"));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Unable to erase file|\"C:\\SUB\"."});
}

// Logs each view call as text, so the order and values the delete sends can be checked.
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

// One 10-byte file is wiped with Dod. Open carries count 1 and the method's enum value 3. Seven
// passes over 10 bytes give the "0/1 70/70" update before the file counts as done. The last update
// before close is "1/1 1000/1000".
TEST_F(DeleteProgressTest, WindowFollowsTheWipe) {
    tmp.WriteFile("c/a", std::string(10, 'a'));
    RecordingView view;
    {
        // The inner block destroys del before the checks. Close is then the last recorded call,
        // with no explicit close made in the test.
        DeleteProgress del(*dos, ui, 1, WipeMethod::Dod, false, &view);
        del.ShowWindow();
        del.DeleteFile("A");
    }
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.front(), "open 1 3");
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "file C:\\A"), view.calls.end());
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "0/1 70/70"), view.calls.end());
    EXPECT_EQ(view.calls[view.calls.size() - 2], "1/1 1000/1000");
    EXPECT_EQ(view.calls.back(), "close");
}

}  // namespace
}  // namespace wyn
