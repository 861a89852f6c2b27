// Acting through open directories: what each service does when the entry it
// was given is no longer what the listing showed (a directory or file swapped
// for a link or for another one, at the exact step the fault seam's hook
// picks), with links, and with directories that cannot be read. Nothing
// outside the tree is ever touched.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

mode_t ModeOf(const std::string& host) {
    struct stat st {};
    EXPECT_EQ(lstat(host.c_str(), &st), 0) << host;
    return st.st_mode & 07777;
}

struct HandleFixture {
    HandleFixture() {
        for (const char* d : {"c", "c/tree", "c/tree/sub", "outside", "outside/dir"}) tmp.MakeDir(d);
        tmp.WriteFile("c/tree/file.txt", "tree data");
        tmp.WriteFile("c/tree/sub/inner.txt", "inner");
        tmp.WriteFile("outside/secret", "outside data");
        tmp.WriteFile("outside/dir/deep", "deep data");
        chmod((tmp / "outside/secret").c_str(), 0640);
        EXPECT_EQ(dos.OpenDirectory("C:\\TREE", tree), kDosOk);
    }
    DosDirEntry Entry(const char* dosName) {
        DosDirEntry e;
        EXPECT_EQ(dos.GetEntryIn(tree, dosName, e), kDosOk) << dosName;
        return e;
    }
    // Puts a link to `to` (host path) where the tree's entry `name` was; the entry itself goes aside.
    void SwapForLink(const char* name, const std::string& to) const {
        ASSERT_EQ(rename((tmp / "c/tree/" + name).c_str(), (tmp / "c/aside").c_str()), 0);
        ASSERT_EQ(symlink(to.c_str(), (tmp / "c/tree/" + name).c_str()), 0);
    }
    void OutsideUntouched() const {
        EXPECT_EQ(tmp.ReadFile("outside/secret"), "outside data");
        EXPECT_EQ(tmp.ReadFile("outside/dir/deep"), "deep data");
        EXPECT_EQ(ModeOf(tmp / "outside/secret"), 0640u);
    }

    TempDir tmp;
    Dos dos{{{'C', tmp / "c"}}, tmp / "c"};
    DosDirHandle tree;
};
struct DosDirHandleTest : HandleFixture, ::testing::Test {};

TEST_F(DosDirHandleTest, ActsInsideTheDirectoryItOpened) {
    EXPECT_EQ(tree.DosPath(), "C:\\TREE");
    EXPECT_EQ(tree.Child("file.txt"), "C:\\TREE\\file.txt");
    DosFindState st;
    ASSERT_EQ(dos.FindFirstIn(tree, "*.*", kAttrDirectory, st), kDosOk);
    std::vector<std::string> names;
    DosDirEntry e;
    while (dos.FindNext(st, e) == kDosOk) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file.txt", "sub"}));

    DosDirHandle sub;
    ASSERT_EQ(dos.OpenSubdirectory(tree, Entry("SUB"), sub), kDosOk);
    EXPECT_EQ(sub.DosPath(), "C:\\TREE\\SUB");
    DosFile f;
    const DosDirEntry inner = [&] {
        DosDirEntry x;
        EXPECT_EQ(dos.GetEntryIn(sub, "INNER.TXT", x), kDosOk);
        return x;
    }();
    ASSERT_EQ(dos.OpenIn(sub, inner, DosOpenMode::Read, f), kDosOk);
    char buf[8];
    size_t got = 0;
    ASSERT_EQ(f.Read(buf, sizeof buf, got), kDosOk);
    EXPECT_EQ(std::string(buf, got), "inner");
    EXPECT_EQ(f.Close(), kDosOk);
    EXPECT_EQ(dos.DeleteIn(sub, inner), kDosOk);
    sub.Close();
    EXPECT_EQ(dos.RemoveDirIn(tree, Entry("SUB")), kDosOk);
    EXPECT_FALSE(tmp.Exists("c/tree/sub"));
    DosDirEntry gone;
    EXPECT_EQ(dos.GetEntry("C:\\TREE\\SUB", gone), kDosFileNotFound) << "the name tables follow";
}

// Each service, given an entry a listing made, meets something else under its
// name: swapped in by the seam's hook just before the call reaches the host.
struct SwapCase {
    const char* what;
    const char* entry;  // the tree's entry listed before the swap
    DosCall call;       // the step the swap comes before
    std::function<void(HandleFixture&)> swap;
    std::function<DosCode(HandleFixture&, const DosDirEntry&)> act;
    DosCode want;
};

TEST_F(DosDirHandleTest, AnEntrySwappedBeforeTheStepIsNeverActedOn) {
    const auto toOutsideDir = [](HandleFixture& t) { t.SwapForLink("sub", t.tmp / "outside/dir"); };
    const auto toOutsideFile = [](HandleFixture& t) { t.SwapForLink("file.txt", t.tmp / "outside/secret"); };
    const auto enter = [](HandleFixture& t, const DosDirEntry& e) {
        DosDirHandle sub;
        const DosCode rc = t.dos.OpenSubdirectory(t.tree, e, sub);
        EXPECT_FALSE(sub.IsOpen());
        return rc;
    };
    const auto write = [](HandleFixture& t, const DosDirEntry& e) {
        DosFile f;
        const DosCode rc = t.dos.OpenIn(t.tree, e, DosOpenMode::Write, f);
        if (rc == kDosOk) IgnoreError(f.Write("XXXX", 4));  // the test's failure is that it opened at all
        return rc;
    };
    const SwapCase cases[] = {
        {"directory for a link to another directory", "SUB", DosCall::OpenDir, toOutsideDir, enter, kDosEntryReplaced},
        {"directory for another directory", "SUB", DosCall::OpenDir,
         [](HandleFixture& t) {
             ASSERT_EQ(rename((t.tmp / "c/tree/sub").c_str(), (t.tmp / "c/aside").c_str()), 0);
             t.tmp.MakeDir("c/other");
             ASSERT_EQ(rename((t.tmp / "c/other").c_str(), (t.tmp / "c/tree/sub").c_str()), 0);
         },
         enter, kDosEntryReplaced},
        {"directory for a file", "SUB", DosCall::OpenDir,
         [](HandleFixture& t) {
             ASSERT_EQ(rename((t.tmp / "c/tree/sub").c_str(), (t.tmp / "c/aside").c_str()), 0);
             t.tmp.WriteFile("c/tree/sub", "a file now");
         },
         enter, kDosEntryReplaced},
        {"file to write for a link", "FILE.TXT", DosCall::Open, toOutsideFile, write, kDosEntryReplaced},
        {"file to write for another file", "FILE.TXT", DosCall::Open,
         [](HandleFixture& t) {
             ASSERT_EQ(rename((t.tmp / "c/tree/file.txt").c_str(), (t.tmp / "c/aside").c_str()), 0);
             ASSERT_EQ(link((t.tmp / "outside/secret").c_str(), (t.tmp / "c/tree/file.txt").c_str()), 0);
         },
         write, kDosEntryReplaced},
        {"file to clear read-only for a link", "FILE.TXT", DosCall::SetAttr, toOutsideFile,
         [](HandleFixture& t, const DosDirEntry& e) { return t.dos.SetAttrIn(t.tree, e, kAttrReadOnly); },
         kDosEntryReplaced},
        {"directory to remove for a link", "SUB", DosCall::RemoveDir,
         [](HandleFixture& t) { t.SwapForLink("sub", t.tmp / "outside/dir"); },
         [](HandleFixture& t, const DosDirEntry& e) {
             // Emptied first, so that only the swap can stop the removal.
             EXPECT_EQ(unlink((t.tmp / "c/tree/sub/inner.txt").c_str()), 0);
             return t.dos.RemoveDirIn(t.tree, e);
         },
         kDosEntryReplaced},
    };
    for (const SwapCase& c : cases) {
        SCOPED_TRACE(c.what);
        HandleFixture t;
        const DosDirEntry listed = t.Entry(c.entry);
        t.dos.Faults().BeforeNth(c.call, 1, [&] { c.swap(t); });
        EXPECT_EQ(c.act(t, listed), c.want);
        t.OutsideUntouched();
        EXPECT_EQ(t.tmp.ReadFile("outside/secret"), "outside data");
    }
}

// A link is acted on as the link: never entered, never opened for data, its
// target's mode never changed; erasing it leaves the target.
TEST_F(DosDirHandleTest, LinksAreNeverFollowed) {
    ASSERT_EQ(symlink((tmp / "outside/dir").c_str(), (tmp / "c/tree/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((tmp / "outside/secret").c_str(), (tmp / "c/tree/filelink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (tmp / "c/tree/dangling").c_str()), 0);
    ASSERT_EQ(symlink("loop", (tmp / "c/tree/loop").c_str()), 0);
    for (const char* name : {"DIRLINK", "FILELINK", "DANGLING", "LOOP"}) {
        SCOPED_TRACE(name);
        const DosDirEntry e = Entry(name);
        EXPECT_TRUE(e.symlink);
        DosDirHandle sub;
        EXPECT_NE(dos.OpenSubdirectory(tree, e, sub), kDosOk);
        DosFile f;
        EXPECT_EQ(dos.OpenIn(tree, e, DosOpenMode::Write, f), kDosAccessDenied);
        EXPECT_EQ(dos.SetAttrIn(tree, e, kAttrReadOnly), kDosAccessDenied);
        EXPECT_EQ(dos.RemoveDirIn(tree, e), kDosEntryReplaced);
        EXPECT_EQ(dos.DeleteIn(tree, e), kDosOk);
        struct stat st {};
        EXPECT_NE(lstat((tmp / "c/tree/").append(e.hostName).c_str(), &st), 0) << "the link itself went";
    }
    OutsideUntouched();
}

TEST_F(DosDirHandleTest, AnUnreadableDirectoryIsRefusedWithItsReason) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    for (mode_t mode : {0300, 0600, 0000}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod((tmp / "c/tree/sub").c_str(), mode), 0);
        DosDirHandle sub;
        EXPECT_EQ(dos.OpenSubdirectory(tree, Entry("SUB"), sub), kDosAccessDenied);
        ASSERT_EQ(chmod((tmp / "c/tree/sub").c_str(), 0700), 0);
    }
}

}  // namespace
}  // namespace wyn
