// Planned failures of the DOS file services: the chosen call fails with the
// DOS code of the chosen errno, the calls around it run, and a failed call
// changes nothing on disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "platform/dos/dos.h"
#include "platform/dos/dos_replace.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

// One planned failure: which kind of host call fails, with which errno, the DOS code that should
// result, the operation that meets the failure, and the check on the files afterwards.
struct FaultCase {
    const char* what;
    DosCall call;
    int err;
    DosCode wantCode;
    std::function<DosCode(Dos&)> run;  // the operation under the fault; returns its DOS code
    std::function<void(const TempDir&)> unchanged;  // what must hold on disk afterwards
};

TEST(DosFaults, EachKindOfCallFailsWithItsCodeAndChangesNothing) {
    // Returns the first failing step's code. An Open fault therefore returns before any Write, and
    // a Write fault returns before Close.
    auto writeOne = [](Dos& dos) {
        DosFile f;
        if (DosCode rc = dos.Open("C:\\A.TXT", DosOpenMode::ReadWrite, f); rc != kDosOk) return rc;
        if (DosCode rc = f.Write("xyz", 3); rc != kDosOk) return rc;
        return f.Close();
    };
    // The loop writes "abc" to a.txt. A write of "xyz" that got through would replace it, so "abc"
    // means nothing reached the file.
    auto keepsA = [](const TempDir& t) { EXPECT_EQ(t.ReadFile("c/a.txt"), "abc"); };
    const FaultCase cases[] = {
        {"open", DosCall::Open, EACCES, kDosAccessDenied, writeOne, keepsA},
        {"write on a full disk", DosCall::Write, ENOSPC, kDosDiskWriteError, writeOne, keepsA},
        {"read", DosCall::Read, EIO, kDosNotReady,
         [](Dos& dos) {
             DosFile f;
             char buf[4];
             size_t got = 0;
             if (DosCode rc = dos.Open("C:\\A.TXT", DosOpenMode::Read, f); rc != kDosOk) return rc;
             return f.Read(buf, sizeof buf, got);
         },
         keepsA},
        {"flush", DosCall::Flush, EIO, kDosNotReady,
         [](Dos& dos) {
             // Nothing is written before Flush, so only the planned fault can make it fail.
             DosFile f;
             if (DosCode rc = dos.Open("C:\\A.TXT", DosOpenMode::ReadWrite, f); rc != kDosOk) return rc;
             return f.Flush();
         },
         keepsA},
        {"close", DosCall::Close, EIO, kDosNotReady,
         [](Dos& dos) {
             DosFile f;
             if (DosCode rc = dos.Open("C:\\A.TXT", DosOpenMode::Read, f); rc != kDosOk) return rc;
             // The fault's code comes back from Close, yet the handle must still report itself
             // closed.
             const DosCode rc = f.Close();
             EXPECT_FALSE(f.IsOpen()) << "the descriptor is released all the same";
             return rc;
         },
         keepsA},
        {"rename", DosCall::Rename, EXDEV, kDosNotSameDevice, [](Dos& dos) { return dos.Rename("C:\\A.TXT", "C:\\B.TXT"); },
         [](const TempDir& t) {
             EXPECT_EQ(t.ReadFile("c/a.txt"), "abc");
             EXPECT_FALSE(t.Exists("c/b.txt"));
         }},
        {"replace", DosCall::Rename, EIO, kDosNotReady,
         [](Dos& dos) { return ReplaceFile(dos, "C:\\A.TXT", "C:\\KEEP.TXT"); },
         [](const TempDir& t) { EXPECT_EQ(t.ReadFile("c/keep.txt"), "keep"); }},
        {"delete", DosCall::Delete, EACCES, kDosAccessDenied, [](Dos& dos) { return dos.Delete("C:\\A.TXT"); }, keepsA},
        {"make directory", DosCall::MakeDir, ENOSPC, kDosDiskWriteError, [](Dos& dos) { return dos.MakeDir("C:\\NEW"); },
         [](const TempDir& t) { EXPECT_FALSE(t.Exists("c/NEW")); }},
        {"remove directory", DosCall::RemoveDir, EBUSY, kDosRemoveCurrentDir,
         [](Dos& dos) { return dos.RemoveDir("C:\\SUB"); }, [](const TempDir& t) { EXPECT_TRUE(t.Exists("c/sub")); }},
        {"set attributes", DosCall::SetAttr, EPERM, kDosAccessDenied,
         [](Dos& dos) { return dos.SetAttr("C:\\A.TXT", kAttrReadOnly); }, keepsA},
        {"open a directory", DosCall::OpenDir, EMFILE, kDosTooManyOpenFiles,
         [](Dos& dos) {
             DosDirHandle dir;
             return dos.OpenDirectory("C:\\SUB", dir);
         },
         [](const TempDir& t) { EXPECT_TRUE(t.Exists("c/sub")); }},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a fresh tree and a fresh Dos, so call counts, faults and disk changes
        // never carry over from one case to the next.
        TempDir tmp;
        tmp.MakeDir("c");
        tmp.MakeDir("c/sub");
        tmp.WriteFile("c/a.txt", "abc");
        tmp.WriteFile("c/keep.txt", "keep");
        Dos dos(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
        // With a count of 1, the first call of the chosen kind fails.
        dos.Faults().FailNth(c.call, 1, c.err);
        // The run must return the code mapped from the errno, and the next line pins that mapping
        // to the case's expected code.
        EXPECT_EQ(c.run(dos), DosCodeFromErrno(c.err));
        EXPECT_EQ(DosCodeFromErrno(c.err), c.wantCode);
        // Fired shows the planned failure was actually reached by the run.
        EXPECT_TRUE(dos.Faults().Fired());
        c.unchanged(tmp);
    }
}

TEST(DosFaults, OnlyTheNthCallFailsAndCountsRunOn) {
    TempDir tmp;
    tmp.MakeDir("c");
    Dos dos(std::vector<Dos::Drive>{{'C', tmp / "c"}}, tmp / "c");
    DosFile f;
    ASSERT_EQ(dos.Create("C:\\OUT.TXT", 0, f), kDosOk);
    // The third write fails. Counting goes on past it, so the fourth write succeeds.
    dos.Faults().FailNth(DosCall::Write, 3, ENOSPC);
    EXPECT_EQ(f.Write("1", 1), kDosOk);
    EXPECT_EQ(f.Write("2", 1), kDosOk);
    EXPECT_EQ(f.Write("3", 1), kDosDiskWriteError);
    EXPECT_EQ(f.Write("4", 1), kDosOk);
    // The count includes the failed call: four writes were made.
    EXPECT_EQ(dos.Faults().Calls(DosCall::Write), 4);
    EXPECT_EQ(f.Close(), kDosOk);
    // The failed write added nothing, and "4" follows straight after "2".
    EXPECT_EQ(tmp.ReadFile("c/OUT.TXT"), "124");
    // Reset clears both the call counts and the fired flag.
    dos.Faults().Reset();
    EXPECT_EQ(dos.Faults().Calls(DosCall::Write), 0);
    EXPECT_FALSE(dos.Faults().Fired());
}

}  // namespace
}  // namespace wyn
