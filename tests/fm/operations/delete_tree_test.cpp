// Tree Deletion over real trees: hidden and read-only files, links to
// directories outside, Esc in the middle, descriptions of kept files, and the
// tree cache following the removed directories.
#include "fm/operations/delete_tree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>

#include "fm/operation_support/delete_progress.h"
#include "fm/file_services/descriptions.h"
#include "fm/operations/op_fixture.h"
#include "fm/operation_support/tree_cache.h"
#include "support/deep_tree.h"
#include "support/tmpfs_mount.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct TreeToDelete : test::OpFixture {
    TreeToDelete() {
        config.DeleteDefaultsToYes = 0;
        for (const char* d : {"top", "top/a", "top/a/deep", "top/b"}) tmp.MakeDir(d);
        for (const char* f : {"top/one", "top/a/two", "top/a/deep/three", "top/b/four"}) tmp.WriteFile(f, f);
        tmp.WriteFile("top/b/.hidden", "h");
        EXPECT_EQ(dos.SetAttr("C:\\TOP\\B\\FOUR", kAttrReadOnly), kDosOk);
        test::FillPanel(left, {{"TOP", 0, true}});
    }
    TreeDeleteVerifier Accept(WipeMethod m = WipeMethod::None) {
        return [this, m](const TreeDeleteVerification& v) {
            shown = v;
            return DeleteChoice{true, m};
        };
    }
    TreeDeleteVerification shown;
};
struct DeleteTreeTest : TreeToDelete, ::testing::Test {};

TEST_F(DeleteTreeTest, RemovesTheWholeTreeAfterBothQuestions) {
    IgnoreError(LoadTree(ctx, 'C', false));
    test::TempDir outside;
    outside.WriteFile("precious", "keep me");
    ASSERT_EQ(symlink(outside.path().c_str(), (tmp / "top/a/link").c_str()), 0);
    ui.answers = {OpAnswer::Yes, OpAnswer::All};  // the last question, then the read-only one
    const OpResult r = DeleteTreeFiles(ctx, Accept(WipeMethod::Quick), nullptr);
    EXPECT_EQ(shown.files, 6);  // the link counts as a file
    EXPECT_EQ(shown.directories, 4);
    EXPECT_EQ(shown.path, "C:\\TOP");
    EXPECT_EQ(ui.questions.front(), "\"TOP\" and all its|subdirectories will be deleted!|Are you sure?");
    EXPECT_FALSE(tmp.Exists("top"));
    EXPECT_EQ(outside.ReadFile("precious"), "keep me");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(r.refresh & kRefreshReread);
    const TreeTable t = *ReadTreeCache(dos, 'C');
    EXPECT_EQ(t.size(), 1u);
}

// A mount point inside the tree is another file system: it is left in place
// with every file on it, said once, and the rest of the tree goes.
TEST_F(DeleteTreeTest, AMountPointInsideTheTreeIsLeftWithItsFiles) {
    tmp.MakeDir("top/a/mnt");
    test::TmpfsMount mount(tmp / "top/a/mnt");
    if (!mount.Mounted()) GTEST_SKIP() << "mounting needs root";
    tmp.WriteFile("top/a/mnt/mounted.txt", "on the other file system");
    ui.answers = {OpAnswer::Yes, OpAnswer::Yes, OpAnswer::Yes};  // sure; go on past the mount; the read-only file
    DeleteTreeFiles(ctx, Accept(), nullptr);
    EXPECT_EQ(tmp.ReadFile("top/a/mnt/mounted.txt"), "on the other file system");
    EXPECT_FALSE(tmp.Exists("top/one"));
    EXPECT_FALSE(tmp.Exists("top/a/deep"));
    const bool asked = std::any_of(ui.questions.begin(), ui.questions.end(), [](const std::string& q) {
        return q.find("MNT") != std::string::npos && q.find("another file system") != std::string::npos;
    });
    EXPECT_TRUE(asked) << testing::PrintToString(ui.questions);
}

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
    ui.answers = {OpAnswer::Yes, OpAnswer::No};
    DeleteTreeFiles(ctx, Accept(), nullptr);
    EXPECT_TRUE(tmp.Exists("top/b/four"));
    EXPECT_FALSE(tmp.Exists("top/a"));
    EXPECT_FALSE(tmp.Exists("top/one"));
    EXPECT_EQ(GetDescription(dos, "C:\\TOP\\B\\FOUR"), "four's words");
    EXPECT_EQ(ReadDescriptionFile(dos, "C:\\TOP\\B\\"), std::vector<std::string>{"four four's words"});
    const TreeTable t = *ReadTreeCache(dos, 'C');
    EXPECT_EQ(FindTreePath(t, {"TOP", "B"}).depth, 2u);
    EXPECT_EQ(FindTreePath(t, {"TOP", "A"}).depth, 1u);
}

// With a wipe the description file goes last like any file, although taking
// the lines of erased files out of it made it a new file under its old name.
TEST_F(DeleteTreeTest, DescriptionsGoWithTheTreeUnderAWipe) {
    ASSERT_EQ(SetDescription(dos, "C:\\TOP\\A\\TWO", "two's words"), kDosOk);
    ASSERT_EQ(SetDescription(dos, "C:\\TOP\\ONE", "one's words"), kDosOk);
    ui.answers = {OpAnswer::Yes, OpAnswer::All};
    DeleteTreeFiles(ctx, Accept(WipeMethod::Quick), nullptr);
    EXPECT_FALSE(tmp.Exists("top"));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

TEST_F(DeleteTreeTest, EscStopsTheWalkAtOnce) {
    ui.answers = {OpAnswer::Yes};
    ui.keys.assign(8, 0);  // Tree Size looks once after each of the eight entries
    ui.keys.push_back(27);
    DeleteTreeFiles(ctx, Accept(), nullptr);
    EXPECT_TRUE(abortRequested);
    EXPECT_TRUE(tmp.Exists("top"));
    int remaining = 0;
    for (const char* f : {"top/one", "top/a/two", "top/a/deep/three", "top/b/four", "top/b/.hidden"})
        remaining += tmp.Exists(f) ? 1 : 0;
    EXPECT_EQ(remaining, 4) << "one file, then the walk stops";
}

TEST_F(DeleteTreeTest, FailuresAreReportedAndTheRestFollows) {
    for (const DosCall call : {DosCall::Delete, DosCall::Open, DosCall::Write, DosCall::Flush}) {
        SCOPED_TRACE(static_cast<int>(call));
        TreeToDelete f;
        f.tmp.MakeDir("top/c");
        f.tmp.WriteFile("top/c/five", "55555");
        f.ui.answers = {OpAnswer::Yes, OpAnswer::All};
        f.dos.Faults().FailNth(call, 1, EIO);
        DeleteTreeFiles(f.ctx, f.Accept(WipeMethod::Dod), nullptr);
        ASSERT_TRUE(f.dos.Faults().Fired());
        EXPECT_TRUE(f.ui.messages.empty());
        ASSERT_EQ(f.ui.failures.size(), 1u);
        EXPECT_EQ(f.ui.failures[0].rfind("Unable to erase file|\"C:\\TOP\\", 0), 0u);
        // Exactly one file is left, with the directories above it.
        int files = 0;
        for (const char* name : {"top/one", "top/a/two", "top/a/deep/three", "top/b/four", "top/b/.hidden", "top/c/five"})
            files += f.tmp.Exists(name) ? 1 : 0;
        EXPECT_EQ(files, 1);
        EXPECT_TRUE(f.tmp.Exists("top"));
    }
}

// Tree Deletion on a link to a directory removes the link after one question
// and never enters it.
TEST_F(DeleteTreeTest, ALinkToADirectoryIsDeletedAsTheLink) {
    ASSERT_EQ(symlink("top", (tmp / "LINKDIR").c_str()), 0);
    test::FillPanel(left, {{"LINKDIR", 0, true}});
    left.entries[0].link = true;
    ui.answers = {OpAnswer::No};
    DeleteTreeFiles(ctx, Accept(WipeMethod::Quick), nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink(tmp / "LINKDIR")) << "declined";
    ui.questions.clear();
    ui.answers = {OpAnswer::Yes};
    DeleteTreeFiles(ctx, Accept(WipeMethod::Quick), nullptr);
    EXPECT_EQ(ui.questions, std::vector<std::string>{"About to delete \"LINKDIR\" from path|C:\\.|Are you sure?"});
    EXPECT_FALSE(std::filesystem::is_symlink(tmp / "LINKDIR"));
    for (const char* f : {"top/one", "top/a/two", "top/a/deep/three", "top/b/four"}) EXPECT_EQ(tmp.ReadFile(f), f);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

// Links and names inside the tree, each with a wipe: what is outside the tree
// (where the links lead, the other name of a file) keeps every byte.
struct LinkCase {
    const char* what;
    std::function<void(const test::TempDir& tree, const test::TempDir& outside)> make;
    std::vector<OpAnswer> answers;  // after the last of the two questions
    std::vector<std::string> questions;  // asked after it
};

TEST(DeleteTreeLinks, WhatLiesOutsideTheTreeKeepsEveryByte) {
    const auto link = [](const std::string& to, const std::string& at) { ASSERT_EQ(symlink(to.c_str(), at.c_str()), 0); };
    const LinkCase cases[] = {
        {"link to a file outside", [&](auto& t, auto& o) { link(o / "precious", t / "top/a/tofile"); }, {}, {}},
        {"link to a directory outside", [&](auto& t, auto& o) { link(o.path(), t / "top/a/todir"); }, {}, {}},
        {"dangling link", [&](auto& t, auto&) { link("nowhere", t / "top/a/dangling"); }, {}, {}},
        {"link loop", [&](auto& t, auto&) { link("loop", t / "top/a/loop"); }, {}, {}},
        {"link to the tree's own parent", [&](auto& t, auto&) { link("../..", t / "top/a/up"); }, {}, {}},
        {"file with another name outside",
         [](auto& t, auto& o) { ASSERT_EQ(::link((o / "precious").c_str(), (t / "top/a/shared").c_str()), 0); },
         {OpAnswer::Yes},
         {"\"C:\\TOP\\A\\shared\"|has 1 other name that keeps its data:|erase this name only, without a wipe?"}},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        TreeToDelete f;
        test::TempDir outside;
        outside.WriteFile("precious", "keep me");
        c.make(f.tmp, outside);
        ASSERT_EQ(f.dos.SetAttr("C:\\TOP\\B\\FOUR", 0), kDosOk);  // no read-only question in between
        f.ui.answers = {OpAnswer::Yes};  // the last of the two questions
        f.ui.answers.insert(f.ui.answers.end(), c.answers.begin(), c.answers.end());
        DeleteTreeFiles(f.ctx, f.Accept(WipeMethod::Dod), nullptr);
        EXPECT_FALSE(f.tmp.Exists("top"));
        EXPECT_EQ(outside.ReadFile("precious"), "keep me");
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
        const std::vector<std::string> asked(f.ui.questions.begin() + 1, f.ui.questions.end());
        EXPECT_EQ(asked, c.questions);
    }
}

// Whether the walk meets A before B: the order the directory hands them out.
bool AComesFirst(const Dos& dos) {
    DosFindState st;
    EXPECT_EQ(dos.FindFirst("C:\\TOP\\*.*", kAttrDirectory | kAttrHidden, st), kDosOk);
    DosDirEntry e;
    while (dos.FindNext(st, e) == kDosOk) {
        if (e.name == "a") return true;
        if (e.name == "b") return false;
    }
    ADD_FAILURE() << "neither directory listed";
    return true;
}

// Directory opens of a deletion of TOP: its parent, TOP, then its directories in
// listing order (A's own DEEP right after A).
int OpenOfA(const Dos& dos) { return AComesFirst(dos) ? 3 : 4; }
int OpenOfDeep(const Dos& dos) { return OpenOfA(dos) + 1; }

// A directory of the tree replaced while the deletion runs, at the step just
// before it is entered: it is never entered, nothing it leads to is touched,
// the user hears of it once and says whether the rest goes.
struct SwapCase {
    const char* what;
    std::function<void(const test::TempDir& tree, const test::TempDir& outside)> swap;
};

TEST(DeleteTreeSwaps, ADirectorySwappedBeforeItIsEnteredIsNeverEntered) {
    const SwapCase swaps[] = {
        {"for a link to a directory outside",
         [](auto& t, auto& o) {
             ASSERT_EQ(rename((t / "top/a").c_str(), (t / "aside").c_str()), 0);
             ASSERT_EQ(symlink(o.path().c_str(), (t / "top/a").c_str()), 0);
         }},
        {"for another directory",
         [](auto& t, auto& o) {
             ASSERT_EQ(rename((t / "top/a").c_str(), (t / "aside").c_str()), 0);
             ASSERT_EQ(rename((o / "dir").c_str(), (t / "top/a").c_str()), 0);
         }},
    };
    for (const SwapCase& c : swaps) {
        for (const FailAnswer goOn : {FailAnswer::Skip, FailAnswer::Stop}) {
            SCOPED_TRACE(std::string(c.what) + (goOn == FailAnswer::Skip ? ", go on" : ", stop"));
            TreeToDelete f;
            ASSERT_EQ(f.dos.SetAttr("C:\\TOP\\B\\FOUR", 0), kDosOk);  // no read-only question in between
            test::TempDir outside;
            outside.MakeDir("dir");
            for (int i = 0; i < 11; ++i) outside.WriteFile("file" + std::to_string(i), "outside");
            outside.WriteFile("dir/inner", "outside");
            const bool aFirst = AComesFirst(f.dos);
            f.dos.Faults().Reset();
            f.dos.Faults().BeforeNth(DosCall::OpenDir, OpenOfA(f.dos), [&] { c.swap(f.tmp, outside); });
            f.ui.answers = {OpAnswer::Yes};
            f.ui.failAnswers = {goOn};
            DeleteTreeFiles(f.ctx, f.Accept(WipeMethod::Quick), nullptr);
            for (int i = 0; i < 11; ++i) EXPECT_EQ(outside.ReadFile("file" + std::to_string(i)), "outside");
            const std::string inner = outside.Exists("dir") ? "dir/inner" : "";
            EXPECT_EQ(inner.empty() ? f.tmp.ReadFile("top/a/inner") : outside.ReadFile(inner), "outside");
            EXPECT_EQ(f.ui.questions.size(), 1u);
            EXPECT_EQ(f.ui.failures, std::vector<std::string>{"\"C:\\TOP\\A\"|could not be entered.|Replaced meanwhile "
                                                              "(by a link or another entry)"});
            EXPECT_TRUE(f.tmp.Exists("top/a")) << "what stands there now stays";
            EXPECT_EQ(f.tmp.ReadFile("aside/two"), "top/a/two") << "the directory swapped out was never reached";
            EXPECT_EQ(f.tmp.Exists("top/b"), aFirst && goOn == FailAnswer::Stop) << "the rest goes when the user says so";
            EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
        }
    }
}

// A subdirectory that cannot be read or removed is named once, with its reason,
// and the user decides whether the rest goes; its parents stay without a word.
struct StuckCase {
    const char* what;
    std::function<void(TreeToDelete&)> make;
    std::string question;
    bool needsOrdinaryUser = false;
};

TEST(DeleteTreeStuck, AnUnreadableOrLockedDirectoryIsReportedOnce) {
    const std::string deepDenied =
        "\"C:\\TOP\\A\\DEEP\"|could not be entered.|Access denied";
    const StuckCase cases[] = {
        {"unreadable", [](TreeToDelete& f) { ASSERT_EQ(chmod((f.tmp / "top/a/deep").c_str(), 0), 0); }, deepDenied, true},
        {"listed but not searchable",
         [](TreeToDelete& f) { ASSERT_EQ(chmod((f.tmp / "top/a/deep").c_str(), 0600), 0); }, deepDenied, true},
        {"refused at the open", [](TreeToDelete& f) { f.dos.Faults().FailNth(DosCall::OpenDir, OpenOfDeep(f.dos), EACCES); },
         deepDenied},
        {"not removable", [](TreeToDelete& f) { f.dos.Faults().FailNth(DosCall::RemoveDir, 1, EACCES); }, ""},
    };
    for (const StuckCase& c : cases) {
        if (c.needsOrdinaryUser && geteuid() == 0) continue;  // root reads every directory
        SCOPED_TRACE(c.what);
        TreeToDelete f;
        c.make(f);
        f.ui.answers = {OpAnswer::Yes, OpAnswer::Yes};  // the tree, the read-only file
        DeleteTreeFiles(f.ctx, f.Accept(WipeMethod::None), nullptr);
        chmod((f.tmp / "top/a/deep").c_str(), 0700);
        const std::vector<std::string>& reports = f.ui.failures;  // answered Skip: the rest goes on
        ASSERT_EQ(reports.size(), 1u) << "said once, not again for each parent";
        if (!c.question.empty()) {
            EXPECT_EQ(reports[0], c.question);
        }
        EXPECT_NE(reports[0].find(".|Access denied"), std::string::npos) << reports[0];
        // One directory stays, and the directories above it; everything else went.
        EXPECT_TRUE(f.tmp.Exists("top"));
        EXPECT_FALSE(f.tmp.Exists("top/one"));
        EXPECT_FALSE(f.tmp.Exists("top/b/four")) << "the rest of the tree went on";
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
    }
}

// A large tree costs one listing of each directory, however many files it
// holds: every erase goes into the name table of the directory in place.
TEST(DeleteTreeBulk, ListsEachDirectoryOnce) {
    test::OpFixture f;
    const char* dirs[] = {"big", "big/one", "big/two", "big/one/three"};
    for (const char* d : dirs) {
        f.tmp.MakeDir(d);
        for (int i = 0; i < 150; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, i % 2 ? "/f%04d.dat" : "/long name %04d.dat", i);
            f.tmp.WriteFile(std::string(d) + name, "x");
        }
    }
    // Left alone for a while, as trees a user deletes are: a directory changed a
    // moment ago by someone else is read again at each look-up.
    const struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const char* d : dirs) ASSERT_EQ(utimensat(AT_FDCWD, (f.tmp / d).c_str(), old, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, f.tmp.path().c_str(), old, 0), 0);
    test::FillPanel(f.left, {{"BIG", 0, true}});
    f.dos.Faults().Reset();
    f.ui.answers = {OpAnswer::Yes};
    DeleteTreeFiles(f.ctx, [](const TreeDeleteVerification&) { return DeleteChoice{true, WipeMethod::None}; }, nullptr);
    EXPECT_FALSE(f.tmp.Exists("big"));
    EXPECT_EQ(f.dos.Faults().Calls(DosCall::Delete), 600);
    // The drive root and each directory once, whether counted or deleted first.
    EXPECT_LE(f.dos.Faults().Listings(), 5);
}

// Trees deeper than any limit a program would set go whole, with the counts
// the verification showed, and under a small descriptor table too.
TEST(DeleteTreeDepth, ATreeOfAnyDepthIsCountedAndDeletedWhole) {
    for (const test::DepthCase& c : test::kDepthCases) {
        SCOPED_TRACE(testing::Message() << c.depth << " levels, descriptors " << c.descriptors);
        test::OpFixture f;
        const test::MemoryDir memory;
        const std::string root = memory.PathOr(f.tmp);
        Dos dos({{'C', root}}, root);
        OpContext ctx{dos, f.config, f.session, f.left, f.right, f.abortRequested, f.ui};
        ASSERT_EQ(mkdir((root + "/top").c_str(), 0755), 0);
        const test::DeepChain chain(root + "/top", c.depth);
        ASSERT_EQ(chain.Made(), c.depth);
        test::FillPanel(f.left, {{"TOP", 0, true}});
        std::optional<test::DescriptorLimit> limit(std::in_place, c.descriptors);
        f.ui.answers = {OpAnswer::Yes};
        TreeDeleteVerification shown;
        DeleteTreeFiles(
            ctx,
            [&](const TreeDeleteVerification& v) {
                shown = v;
                return DeleteChoice{true, WipeMethod::None};
            },
            nullptr);
        limit.reset();
        EXPECT_EQ(shown.files, 1);
        EXPECT_EQ(shown.directories, c.depth + 1);
        EXPECT_EQ(dos.Faults().Calls(DosCall::Delete), 1);
        EXPECT_FALSE(std::filesystem::exists(root + "/top"));
        EXPECT_EQ(f.ui.questions.size(), 1u) << testing::PrintToString(f.ui.questions);
        EXPECT_TRUE(f.ui.messages.empty()) << testing::PrintToString(f.ui.messages);
    }
}

}  // namespace
}  // namespace wyn
