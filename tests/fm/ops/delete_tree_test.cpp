// Tree Deletion over real trees: hidden and read-only files, links to
// directories outside, Esc in the middle, descriptions of kept files, and the
// tree cache following the removed directories.
#include "fm/ops/delete_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "fm/ops/delete_progress.h"
#include "fm/ops/descriptions.h"
#include "fm/ops/op_fixture.h"
#include "fm/ops/tree_cache.h"

namespace wyn {
namespace {

// Builds top with subdirectories a, a/deep and b, four files whose contents equal their own
// relative paths, and a hidden file in b. FOUR is made read-only through the DOS layer, so each
// deletion of the whole tree meets a second question about it. The left panel holds the single
// directory entry TOP.
struct TreeToDelete : test::OpFixture {
    TreeToDelete() {
        config.DeleteDefaultsToYes = 0;
        for (const char* d : {"top", "top/a", "top/a/deep", "top/b"}) tmp.MakeDir(d);
        // Each file's content is its own relative path, which the link test below reads back to
        // prove nothing under the link's target changed.
        for (const char* f : {"top/one", "top/a/two", "top/a/deep/three", "top/b/four"}) tmp.WriteFile(f, f);
        tmp.WriteFile("top/b/.hidden", "h");
        EXPECT_EQ(dos.SetAttr("C:\\TOP\\B\\FOUR", kAttrReadOnly), kDosOk);
        // The third field marks TOP as a directory, which is what DeleteTreeFiles works on.
        test::FillPanel(left, {{"TOP", 0, true}});
    }
    // The verifier copies what it was shown into `shown` and always agrees, with the given wipe
    // method. It captures `this`, so the fixture must outlive the call.
    TreeDeleteVerifier Accept(WipeMethod m = WipeMethod::None) {
        return [this, m](const TreeDeleteVerification& v) {
            shown = v;
            return DeleteChoice{true, m};
        };
    }
    TreeDeleteVerification shown;
};
// TreeToDelete carries no gtest base of its own, so the failure test below can build fresh copies
// of it inside a loop.
struct DeleteTreeTest : TreeToDelete, ::testing::Test {};

TEST_F(DeleteTreeTest, RemovesTheWholeTreeAfterBothQuestions) {
    // The tree cache for drive C is loaded first, so the later checks see the cache changed by the
    // deletion rather than built after it. Its error is ignored.
    IgnoreError(LoadTree(ctx, 'C', false));
    test::TempDir outside;
    outside.WriteFile("precious", "keep me");
    ASSERT_EQ(symlink(outside.path().c_str(), (tmp / "top/a/link").c_str()), 0);
    ui.answers = {OpAnswer::Yes, OpAnswer::All};  // the last question, then the read-only one
    const OpResult r = DeleteTreeFiles(ctx, Accept(WipeMethod::Quick), nullptr);
    // Five real files plus the link make 6. top, a, deep and b make 4 directories.
    EXPECT_EQ(shown.files, 6);  // the link counts as a file
    EXPECT_EQ(shown.directories, 4);
    EXPECT_EQ(shown.path, "C:\\TOP");
    EXPECT_EQ(ui.questions.front(), "\"TOP\" and all its|subdirectories will be deleted!|Are you sure?");
    EXPECT_FALSE(tmp.Exists("top"));
    EXPECT_EQ(outside.ReadFile("precious"), "keep me");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(r.refresh & kRefreshReread);
    const TreeTable t = *ReadTreeCache(dos, 'C');
    // Once TOP and its three subdirectories are gone, a single row is left in the cached table.
    EXPECT_EQ(t.size(), 1u);
}

// Three refusals in turn: a verifier returning a default DeleteChoice, then No to the question,
// then Cancel. The first run has no scripted answers, so if it asked anything ScriptedOpUi would
// add a test failure.
TEST_F(DeleteTreeTest, DeclinedAnywhereDeletesNothing) {
    DeleteTreeFiles(ctx, [](const TreeDeleteVerification&) { return DeleteChoice{}; }, nullptr);
    ui.answers = {OpAnswer::No};
    DeleteTreeFiles(ctx, Accept(), nullptr);
    ui.answers = {OpAnswer::Cancel};
    DeleteTreeFiles(ctx, Accept(), nullptr);
    EXPECT_TRUE(tmp.Exists("top/a/deep/three"));
    EXPECT_TRUE(tmp.Exists("top/one"));
}

TEST_F(DeleteTreeTest, AKeptReadOnlyFileKeepsItsDirectoryAndDescription) {
    ASSERT_EQ(SetDescription(dos, "C:\\TOP\\B\\FOUR", "four's words"), kDosOk);
    ASSERT_EQ(SetDescription(dos, "C:\\TOP\\B\\.HIDDEN", "gone"), kDosOk);
    IgnoreError(LoadTree(ctx, 'C', false));
    // Yes answers the first question, and No answers the read-only question about FOUR.
    ui.answers = {OpAnswer::Yes, OpAnswer::No};
    DeleteTreeFiles(ctx, Accept(), nullptr);
    EXPECT_TRUE(tmp.Exists("top/b/four"));
    EXPECT_FALSE(tmp.Exists("top/a"));
    EXPECT_FALSE(tmp.Exists("top/one"));
    EXPECT_EQ(GetDescription(dos, "C:\\TOP\\B\\FOUR"), "four's words");
    const TreeTable t = *ReadTreeCache(dos, 'C');
    // FindTreePath reports how far the path matched. TOP\B is still fully present, so the depth is
    // 2. A was dropped, so only TOP matches, giving 1.
    EXPECT_EQ(FindTreePath(t, {"TOP", "B"}).depth, 2u);
    EXPECT_EQ(FindTreePath(t, {"TOP", "A"}).depth, 1u);
}

TEST_F(DeleteTreeTest, EscStopsTheWalkAtOnce) {
    ui.answers = {OpAnswer::Yes};
    ui.keys.assign(8, 0);  // Tree Size looks once after each of the eight entries
    // The ninth poll returns 27, the Esc the test is named for. One file has been deleted by then,
    // so four of the five files stay and top remains.
    ui.keys.push_back(27);
    DeleteTreeFiles(ctx, Accept(), nullptr);
    EXPECT_TRUE(abortRequested);
    EXPECT_TRUE(tmp.Exists("top"));
    int remaining = 0;
    for (const char* f : {"top/one", "top/a/two", "top/a/deep/three", "top/b/four", "top/b/.hidden"})
        remaining += tmp.Exists(f) ? 1 : 0;
    EXPECT_EQ(remaining, 4) << "one file, then the walk stops";
}

// The Dod wipe makes deletion open, write and flush each file. This way faults on those calls, as
// well as on Delete, reach the deletion path.
TEST_F(DeleteTreeTest, FailuresAreReportedAndTheRestFollows) {
    for (const DosCall call : {DosCall::Delete, DosCall::Open, DosCall::Write, DosCall::Flush}) {
        SCOPED_TRACE(static_cast<int>(call));
        // A fresh fixture per call kind gives each fault an untouched tree and its own call
        // counter.
        TreeToDelete f;
        // The extra file makes six in all.
        f.tmp.MakeDir("top/c");
        f.tmp.WriteFile("top/c/five", "55555");
        // All answers the read-only question, so FOUR is deleted too and the only survivor is the
        // file whose call failed.
        f.ui.answers = {OpAnswer::Yes, OpAnswer::All};
        f.dos.Faults().FailNth(call, 1, EIO);
        DeleteTreeFiles(f.ctx, f.Accept(WipeMethod::Dod), nullptr);
        // Fired proves the chosen call kind was actually reached during the run.
        ASSERT_TRUE(f.dos.Faults().Fired());
        ASSERT_EQ(f.ui.messages.size(), 1u);
        // rfind with position 0 returns 0 only when the message starts with the given text.
        EXPECT_EQ(f.ui.messages[0].rfind("Unable to erase file|\"C:\\TOP\\", 0), 0u);
        // Exactly one file is left, with the directories above it.
        int files = 0;
        for (const char* name : {"top/one", "top/a/two", "top/a/deep/three", "top/b/four", "top/b/.hidden", "top/c/five"})
            files += f.tmp.Exists(name) ? 1 : 0;
        EXPECT_EQ(files, 1);
        // top stays because the surviving file keeps it from being empty.
        EXPECT_TRUE(f.tmp.Exists("top"));
    }
}

// Tree Deletion on a link to a directory removes the link after one question
// and never enters it.
TEST_F(DeleteTreeTest, ALinkToADirectoryIsDeletedAsTheLink) {
    // The relative target makes LINKDIR point at top inside the same temp directory.
    ASSERT_EQ(symlink("top", (tmp / "LINKDIR").c_str()), 0);
    test::FillPanel(left, {{"LINKDIR", 0, true}});
    left.entries[0].link = true;
    ui.answers = {OpAnswer::No};
    DeleteTreeFiles(ctx, Accept(WipeMethod::Quick), nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "LINKDIR")) << "declined";
    // Clearing the list lets the second run's questions be compared whole.
    ui.questions.clear();
    ui.answers = {OpAnswer::Yes};
    DeleteTreeFiles(ctx, Accept(WipeMethod::Quick), nullptr);
    EXPECT_EQ(ui.questions, std::vector<std::string>{"About to delete \"LINKDIR\" from path|C:\\.|Are you sure?"});
    EXPECT_FALSE(std::filesystem::is_symlink(tmp / "LINKDIR"));
    for (const char* f : {"top/one", "top/a/two", "top/a/deep/three", "top/b/four"}) EXPECT_EQ(tmp.ReadFile(f), f);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

}  // namespace
}  // namespace wyn
