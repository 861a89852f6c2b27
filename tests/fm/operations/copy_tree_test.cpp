// Copy Tree, Move Tree and Directory Copy over real folders: nested trees with
// hidden and read-only files, descriptions, links, the destination refusals,
// another file system, and a failure at every file-system call of a tree move.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "fm/operations/copy_fixture.h"
#include "fm/operations/copy_tree.h"
#include "fm/file_services/descriptions.h"
#include "fm/operation_support/tree_cache.h"
#include "platform/dos/dos_name_walk.h"
#include "fm/operations/tree_size.h"
#include "platform/dos/dos_name_walk.h"
#include "platform/dos/dos_names.h"
#include "support/deep_tree.h"
#include "support/tmpfs_mount.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;
using test::TreeSnapshot;

// Plain directory services: no stored tree to keep in step.
TreeServices PlainTree(Dos& dos) {
    TreeServices t;
    t.added = [](const std::string&) {};
    t.treeSize = [&dos](const std::string& p) {
        TreeCount c;
        c.directories = 1;
        IgnoreError(WalkDosNames(
            dos, p,
            [&](const DosNameEntry& e) {
                if (e.directory) {
                    ++c.directories;
                } else {
                    ++c.files;
                    c.bytes += static_cast<int64_t>(e.size);
                }
                return WalkStep::Continue;
            },
            DosNameReads{.fileSizes = true}));  // a count that stops short only makes the totals smaller
        return c;
    };
    return t;
}


struct CopyTreeTest : CopyFixture, ::testing::Test {
    CopyTreeTest() {
        tmp.MakeDir("src/TREE/A/DEEP");
        tmp.MakeDir("src/TREE/B");
        tmp.WriteFile("src/TREE/top.txt", "top");
        tmp.WriteFile("src/TREE/A/one.txt", "one");
        tmp.WriteFile("src/TREE/A/DEEP/two.txt", std::string(100000, 't'));
        tmp.WriteFile("src/TREE/B/hidden.txt", "h");
        tmp.WriteFile("src/TREE/B/ro.txt", "r");
        tmp.WriteFile("src/TREE/my file's.txt", "blank and quote");
        EXPECT_EQ(dos.SetAttr("C:\\SRC\\TREE\\B\\HIDDEN.TXT", kAttrHidden | kAttrArchive), kDosOk);
        EXPECT_EQ(dos.SetAttr("C:\\SRC\\TREE\\B\\RO.TXT", kAttrReadOnly), kDosOk);
        EXPECT_EQ(SetDescription(dos, "C:\\SRC\\TREE\\TOP.TXT", "the top"), kDosOk);
        tree = PlainTree(dos);
        Reread();
        Highlight("TREE");
    }
    TreeServices tree;
};

TEST_F(CopyTreeTest, CopyTreeRecreatesEverythingWithAttributesAndDescriptions) {
    const auto before = TreeSnapshot(tmp / "src/TREE");
    ui.answers = {OpAnswer::Yes};  // DESCRIPT.ION met after a file wrote its line there (directory order)
    const OpResult r = CopyTreeFiles(ctx, dialogs, tree, false);
    EXPECT_STREQ(dialogs.requests.at(0).title, "Copy Tree");
    EXPECT_EQ(dialogs.requests.at(0).prompt, "Copy the tree \"TREE\" to:");
    EXPECT_EQ(TreeSnapshot(tmp / "dst/TREE"), before);
    EXPECT_EQ(TreeSnapshot(tmp / "src/TREE"), before);
    uint8_t attr = 0;
    ASSERT_EQ(dos.GetAttr("C:\\DST\\TREE\\B\\HIDDEN.TXT", attr), kDosOk);
    EXPECT_TRUE(attr & kAttrHidden);
    ASSERT_EQ(dos.GetAttr("C:\\DST\\TREE\\B\\RO.TXT", attr), kDosOk);
    EXPECT_TRUE(attr & kAttrReadOnly);
    EXPECT_EQ(GetDescription(dos, "C:\\DST\\TREE\\TOP.TXT"), "the top");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_EQ(r.locate, "TREE");
    EXPECT_FALSE(abortRequested);
}

// The program's services patch the stored tree as the walks go, so the tree
// window shows what a command made or moved without a rescan.
TEST_F(CopyTreeTest, TheStoredTreeFollowsCopyTreeAndMoveTree) {
    IgnoreError(LoadTree(ctx, 'C', false));
    tmp.MakeDir("else");
    {
        StoredTreeServices stored(ctx);
        ui.answers = {OpAnswer::Yes};
        CopyTreeFiles(ctx, dialogs, stored.Services(), false);
    }
    TreeTable t = *ReadTreeCache(dos, 'C');
    EXPECT_EQ(FindTreePath(t, {"DST", "TREE", "A", "DEEP"}).depth, 4u);
    EXPECT_EQ(FindTreePath(t, {"DST", "TREE", "B"}).depth, 3u);
    {
        StoredTreeServices stored(ctx);
        dialogs.destination = "C:\\ELSE";
        CopyTreeFiles(ctx, dialogs, stored.Services(), true);
    }
    t = *ReadTreeCache(dos, 'C');
    EXPECT_EQ(FindTreePath(t, {"ELSE", "TREE", "A", "DEEP"}).depth, 4u);
    EXPECT_EQ(FindTreePath(t, {"SRC", "TREE"}).depth, 1u) << "the moved tree left its old place";
    EXPECT_TRUE(ui.messages.empty());
}

// A directory the copy made is filled without looking for each name first;
// a file that another program put there meanwhile is still asked about.
TEST_F(CopyTreeTest, AFileThatAppearsInADirectoryTheCopyMadeIsAskedAbout) {
    tree.added = [&](const std::string& path) {
        if (path == "C:\\DST\\TREE\\A") tmp.WriteFile("dst/TREE/A/one.txt", "theirs");
    };
    ui.answers = {OpAnswer::No, OpAnswer::Yes};
    CopyTreeFiles(ctx, dialogs, tree, false);
    ASSERT_FALSE(ui.questions.empty());
    EXPECT_EQ(ui.questions.front(), "C:\\DST\\TREE\\A\\one.txt|already exists.|Okay to overwrite?");
    EXPECT_EQ(tmp.ReadFile("dst/TREE/A/one.txt"), "theirs");
    EXPECT_EQ(tmp.ReadFile("dst/TREE/A/DEEP/two.txt"), std::string(100000, 't'));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

TEST_F(CopyTreeTest, MoveTreeOnOneFileSystemIsOneRename) {
    const auto before = TreeSnapshot(tmp / "src/TREE");
    const ino_t inode = Stat("src/TREE").st_ino;
    std::vector<std::pair<std::string, std::string>> renamed;
    tree.renamed = [&](const std::string& from, const std::string& to) { renamed.emplace_back(from, to); };
    CopyTreeFiles(ctx, dialogs, tree, true);
    EXPECT_STREQ(dialogs.requests.at(0).title, "Move Tree");
    EXPECT_EQ(TreeSnapshot(tmp / "dst/TREE"), before);
    EXPECT_FALSE(tmp.Exists("src/TREE"));
    EXPECT_EQ(Stat("dst/TREE").st_ino, inode);
    EXPECT_EQ(renamed, (std::vector<std::pair<std::string, std::string>>{{"C:\\SRC\\TREE", "C:\\DST\\TREE"}}));
    EXPECT_EQ(GetDescription(dos, "C:\\DST\\TREE\\TOP.TXT"), "the top");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CopyTreeTest, MoveTreeIntoAnExistingTreeRenamesEachFileAndRemovesTheEmptiedDirectories) {
    tmp.MakeDir("dst/TREE/A");
    tmp.WriteFile("dst/TREE/A/theirs.txt", "theirs");
    const auto before = TreeSnapshot(tmp / "src/TREE");
    const ino_t inode = Stat("src/TREE/A/DEEP/two.txt").st_ino;
    ui.answers = {OpAnswer::Yes};
    CopyTreeFiles(ctx, dialogs, tree, true);
    auto after = TreeSnapshot(tmp / "dst/TREE");
    EXPECT_EQ(after["A/theirs.txt"], "theirs");
    after.erase("A/theirs.txt");
    EXPECT_EQ(after, before);
    EXPECT_FALSE(tmp.Exists("src/TREE"));
    EXPECT_EQ(Stat("dst/TREE/A/DEEP/two.txt").st_ino, inode) << "renamed, never copied";
    EXPECT_EQ(GetDescription(dos, "C:\\DST\\TREE\\TOP.TXT"), "the top");
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
}

TEST_F(CopyTreeTest, LongDirectoryNamesStayLong) {
    tmp.MakeDir("src/My Project/Long Directory Name");
    tmp.WriteFile("src/My Project/Long Directory Name/notes for later.txt", "long");
    tmp.WriteFile("src/My Project/Long Directory Name/short.txt", "short");
    ASSERT_EQ(SetDescription(dos, "C:\\SRC\\MYPROJ~1\\LONGDI~1\\SHORT.TXT", "described"), kDosOk);
    Reread();
    ASSERT_TRUE(Highlight("MYPROJ~1"));
    const auto before = TreeSnapshot(tmp / "src/My Project");
    ui.answers = {OpAnswer::Yes};  // DESCRIPT.ION met after the line for short.txt was written there
    CopyTreeFiles(ctx, dialogs, tree, false);
    EXPECT_EQ(GetDescription(dos, "C:\\DST\\MYPROJ~1\\LONGDI~1\\SHORT.TXT"), "described");
    EXPECT_EQ(TreeSnapshot(tmp / "dst/My Project"), before);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CopyTreeTest, LinksInsideATreeStayLinks) {
    ASSERT_EQ(symlink("A/one.txt", (tmp / "src/TREE/to-file").c_str()), 0);
    ASSERT_EQ(symlink("/", (tmp / "src/TREE/to-root").c_str()), 0);
    ui.answers = {OpAnswer::Yes};
    CopyTreeFiles(ctx, dialogs, tree, false);
    EXPECT_EQ(TreeSnapshot(tmp / "dst/TREE"), TreeSnapshot(tmp / "src/TREE"));
    EXPECT_TRUE(S_ISLNK(Stat("dst/TREE/to-root").st_mode));
}

TEST_F(CopyTreeTest, MoveTreeToAnotherFileSystemCopiesAndErases) {
    char tmpl[] = "/dev/shm/wyntree.XXXXXX";
    if (!mkdtemp(tmpl)) GTEST_SKIP() << "no /dev/shm here";
    const std::string other = tmpl;
    struct stat a {}, b {};
    stat(other.c_str(), &a);
    stat(tmp.path().c_str(), &b);
    if (a.st_dev == b.st_dev) {
        std::filesystem::remove_all(other);
        GTEST_SKIP() << "/dev/shm is on the same file system";
    }
    ASSERT_EQ(symlink("A/one.txt", (tmp / "src/TREE/to-file").c_str()), 0);
    const auto before = TreeSnapshot(tmp / "src/TREE");
    Dos two({{'C', tmp.path()}, {'D', other}}, tmp / "src");
    OpContext c2{two, config, session, left, right, abortRequested, ui};
    dialogs.destination = "D:\\";
    ui.answers = {OpAnswer::Yes};
    CopyTreeFiles(c2, dialogs, PlainTree(two), true);
    EXPECT_EQ(TreeSnapshot(other + "/TREE"), before);
    EXPECT_FALSE(tmp.Exists("src/TREE"));
    EXPECT_TRUE(ui.messages.empty());
    std::filesystem::remove_all(other);
}

// A mount point inside the tree is another file system: never entered, and
// never passed over in silence - the copy says its files stay out and asks
// whether to go on, as Tree Deletion does.
TEST_F(CopyTreeTest, AMountPointInsideTheTreeIsAskedAbout) {
    tmp.MakeDir("src/TREE/MNT");
    test::TmpfsMount mount(tmp / "src/TREE/MNT");
    if (!mount.Mounted()) GTEST_SKIP() << "mounting needs root";
    tmp.WriteFile("src/TREE/MNT/mounted.txt", "on the other file system");
    ui.answers = {OpAnswer::Yes, OpAnswer::Yes};
    CopyTreeFiles(ctx, dialogs, tree, false);
    const bool asked = std::any_of(ui.questions.begin(), ui.questions.end(), [](const std::string& q) {
        return q.find("MNT") != std::string::npos && q.find("another file system") != std::string::npos;
    });
    EXPECT_TRUE(asked) << testing::PrintToString(ui.questions);
    EXPECT_FALSE(tmp.Exists("dst/TREE/MNT/mounted.txt"));
    EXPECT_EQ(tmp.ReadFile("src/TREE/MNT/mounted.txt"), "on the other file system");
    EXPECT_TRUE(tmp.Exists("dst/TREE/A/one.txt"));
}

TEST_F(CopyTreeTest, DirectoryCopyLeavesDescriptionFilesOutButCarriesTheLines) {
    tmp.WriteFile("src/loose.txt", "loose");
    ASSERT_EQ(SetDescription(dos, "C:\\SRC\\LOOSE.TXT", "a loose file"), kDosOk);
    ASSERT_EQ(SetDescription(dos, "C:\\SRC\\GONE.TXT", "names no file"), kDosOk);
    Reread();
    Highlight("TREE");
    DirectoryCopyFiles(ctx, dialogs, tree);
    EXPECT_STREQ(dialogs.requests.at(0).title, "Directory Copy");
    EXPECT_EQ(dialogs.requests.at(0).prompt, "Copy 9 files and 4 directories to:");
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(tmp.ReadFile("dst/TREE/A/DEEP/two.txt"), std::string(100000, 't'));
    EXPECT_EQ(ReadDescriptionFile(dos, "C:\\DST\\"), std::vector<std::string>{"loose.txt a loose file"});
    EXPECT_EQ(GetDescription(dos, "C:\\DST\\TREE\\TOP.TXT"), "the top");
}

TEST_F(CopyTreeTest, DestinationsThatAreRefused) {
    struct Case {
        const char* destination;
        bool directoryCopy;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"C:\\SRC", false, {"Cannot copy files|over themselves.", "C:\\SRC|C:\\SRC\\"}},
        {"C:\\SRC\\NEW", false, {"Unable to copy files into a|subdirectory of the directory|to be copied."}},
        // An existing directory inside the tree itself: the walk would meet its own output.
        {"C:\\SRC\\TREE\\A", false, {"Unable to copy files into a|subdirectory of the directory|to be copied."}},
        {"C:", false, {"Cannot copy files|over themselves."}},  // the drive's current directory is SRC
        // Not a directory: the archiver operation takes it (and cannot tell its kind).
        {"C:\\NOWHERE.TXT", false, {"Unable to determine|destination archive type."}},
        {"C:\\SRC\\", true, {"Unable to copy 7 files and 4 directories|over themselves."}},
        {"C:\\SRC\\TREE\\top.txt", true,
         {"Unable to copy 7 files and 4 directories to|C:\\SRC\\TREE\\top.txt|because it is not a directory."}},
        {"C:\\NOWHERE", true, {"Destination directory not found."}},
        {"C:\\SRC\\TREE", true, {"Unable to copy files into a|subdirectory of the directory|to be copied."}},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        dialogs.destination = c.destination;
        const auto before = TreeSnapshot(tmp.path());
        if (c.directoryCopy)
            DirectoryCopyFiles(ctx, dialogs, tree);
        else
            CopyTreeFiles(ctx, dialogs, tree, false);
        EXPECT_EQ(ui.messages, c.messages) << c.destination;
        EXPECT_EQ(TreeSnapshot(tmp.path()), before) << c.destination;
        EXPECT_FALSE(abortRequested);
    }
}

TEST_F(CopyTreeTest, ADirectoryThatCannotBeMadeIsAskedAboutAndStopEndsTheWholeOperation) {
    dos.Faults().FailNth(DosCall::MakeDir, 2, EACCES);
    ui.failAnswers = {FailAnswer::Stop};
    CopyTreeFiles(ctx, dialogs, tree, false);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.failures.size(), 1u);
    EXPECT_TRUE(ui.failures[0].starts_with("Unable to create directory|\"C:\\DST\\TREE\\")) << ui.failures[0];
    EXPECT_TRUE(ui.failures[0].ends_with("\".|Access denied")) << ui.failures[0];
    EXPECT_EQ(Names("dst/TREE").size(), 0u) << "nothing after the Stop";
    EXPECT_FALSE(abortRequested) << "cleared when the operation ends";
}

// A link to a directory moves as the link, as mv moves it, on one file system
// and across two; the directory it leads to is never touched.
TEST_F(CopyTreeTest, MoveTreeOnALinkToADirectoryMovesTheLink) {
    char tmpl[] = "/dev/shm/wyntree.XXXXXX";
    std::string other;
    if (mkdtemp(tmpl)) {
        other = tmpl;
        struct stat a {}, b {};
        if (stat(other.c_str(), &a) != 0 || stat(tmp.path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
            std::filesystem::remove_all(other);
            other.clear();
        }
    }
    const auto linked = TreeSnapshot(tmp / "src/TREE");
    for (bool across : {false, true}) {
        if (across && other.empty()) continue;  // no second file system here
        SCOPED_TRACE(across ? "across file systems" : "one file system");
        ASSERT_EQ(symlink("TREE", (tmp / "src/LINKDIR").c_str()), 0);
        Dos two({{'C', tmp.path()}, {'D', across ? other : tmp / "dst"}}, tmp / "src");
        OpContext c2{two, config, session, left, right, abortRequested, ui};
        {
            ReadOptions o;
            ReadDirectoryPanel(two, left, o);
        }
        ASSERT_TRUE(Highlight("LINKDIR"));
        dialogs.destination = "D:\\";
        ui.messages.clear();
        CopyTreeFiles(c2, dialogs, PlainTree(two), true);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        const std::string moved = (across ? other : tmp / "dst") + "/LINKDIR";
        struct stat st {};
        ASSERT_EQ(lstat(moved.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(std::filesystem::read_symlink(moved).string(), "TREE");
        EXPECT_FALSE(std::filesystem::is_symlink(tmp / "src/LINKDIR"));
        EXPECT_EQ(TreeSnapshot(tmp / "src/TREE"), linked);
        std::filesystem::remove(moved);
    }
    if (!other.empty()) std::filesystem::remove_all(other);
}

// The one rename of a tree that fails for any reason but another file system
// is reported with nothing copied; another file system gets the copy and erase.
TEST_F(CopyTreeTest, MoveTreeCopiesOnlyWhenTheRenameCrossesFileSystems) {
    struct Case {
        const char* name;
        int err;
        const char* message;  // "" when the tree goes over by copying
    };
    const Case cases[] = {
        {"no right", EACCES, "Error 5 - Unable to move|C:\\SRC\\TREE to|C:\\DST\\TREE|Access denied"},
        {"busy", EBUSY, "Error 16 - Unable to move|C:\\SRC\\TREE to|C:\\DST\\TREE|Device or resource busy"},
        {"another file system", EXDEV, ""},
    };
    const auto before = TreeSnapshot(tmp / "src/TREE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.failures.clear();
        ui.answers = {OpAnswer::Yes};
        ui.failAnswers = {FailAnswer::Skip};
        dos.Faults().Reset();
        dos.Faults().FailNth(DosCall::Rename, 1, c.err);
        CopyTreeFiles(ctx, dialogs, tree, true);
        dos.Faults().Reset();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
        if (*c.message != '\0') {
            EXPECT_EQ(ui.failures, std::vector<std::string>{c.message});
            EXPECT_EQ(TreeSnapshot(tmp / "src/TREE"), before);
            EXPECT_FALSE(tmp.Exists("dst/TREE"));
            continue;
        }
        EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
        EXPECT_EQ(TreeSnapshot(tmp / "dst/TREE"), before);
        EXPECT_FALSE(tmp.Exists("src/TREE"));
    }
}

TEST(CopyTreeFaults, AFailureAnywhereInATreeCopyOrMoveLosesNoFile) {
    // A tree moved into one that is already there goes file by file, by
    // renames; one moved to another file system is copied and erased there.
    enum class Mode { Copy, Move, MoveInto, MoveAcross };
    // The other file system: a tmpfs, when there is one apart from the test's folder.
    std::string shm;
    {
        char tmpl[] = "/dev/shm/wyntree.XXXXXX";
        CopyFixture probe;
        struct stat a {}, b {};
        if (mkdtemp(tmpl)) {
            shm = tmpl;
            if (stat(shm.c_str(), &a) != 0 || stat(probe.tmp.path().c_str(), &b) != 0 || a.st_dev == b.st_dev) {
                std::filesystem::remove_all(shm);
                shm.clear();
            }
        }
    }
    const std::map<std::string, std::string> files = {
        {"a.txt", std::string(200000, 'a')}, {"SUB/b.txt", "bee"}, {"SUB/ro.txt", "read-only"}};
    // One run of a mode with the nth call of a kind failed (n 0: none); the fault counts it made.
    auto run = [&](Mode mode, int kind, int n, std::array<int, kDosCallKinds>* counts) {
        CopyFixture f;
        if (mode == Mode::MoveInto) f.tmp.MakeDir("dst/TREE");
        f.tmp.MakeDir("src/TREE/SUB");
        for (const auto& [rel, content] : files) f.tmp.WriteFile("src/TREE/" + rel, content);
        EXPECT_EQ(f.dos.SetAttr("C:\\SRC\\TREE\\SUB\\RO.TXT", kAttrReadOnly), kDosOk);
        if (mode == Mode::MoveAcross) std::filesystem::remove_all(shm + "/TREE");
        f.Reread();
        f.Highlight("TREE");
        Dos across({{'C', f.tmp.path()}, {'D', shm.empty() ? f.tmp / "dst" : shm}}, f.tmp / "src");
        OpContext c2{across, f.config, f.session, f.left, f.right, f.abortRequested, f.ui};
        const bool other = mode == Mode::MoveAcross;
        OpContext& ctx = other ? c2 : f.ctx;
        if (other) f.dialogs.destination = "D:\\";
        ctx.dos.Faults().Reset();
        if (n > 0) ctx.dos.Faults().FailNth(static_cast<DosCall>(kind), n, kind == static_cast<int>(DosCall::Write) ? ENOSPC : EIO);
        // A step that fails is asked about, answered Skip (the script's default), and the rest goes on.
        f.ui.answers = {OpAnswer::Yes, OpAnswer::Yes};
        CopyTreeFiles(ctx, f.dialogs, PlainTree(ctx.dos), mode != Mode::Copy);
        if (counts)
            for (size_t k = 0; k < kDosCallKinds; ++k) (*counts)[k] = ctx.dos.Faults().Calls(static_cast<DosCall>(k));
        const std::string target = other ? shm + "/TREE/" : f.tmp / "dst/TREE/";
        for (const auto& [rel, content] : files) {
            const bool atSource = f.tmp.Exists("src/TREE/" + rel);
            const bool atTarget = std::filesystem::exists(target + rel);
            EXPECT_TRUE(atSource || atTarget) << rel;
            if (atSource) {
                EXPECT_EQ(f.tmp.ReadFile("src/TREE/" + rel), content) << rel;
            }
            if (atTarget) {
                std::ifstream in(target + rel, std::ios::binary);
                EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << rel;
            }
            if (mode == Mode::Copy) {
                EXPECT_TRUE(atSource) << rel;
            }
        }
        for (const auto& [rel, content] : TreeSnapshot(other ? shm : f.tmp / "dst"))
            EXPECT_EQ(rel.find(".TMP"), std::string::npos) << rel;
    };
    for (const Mode mode : {Mode::Copy, Mode::Move, Mode::MoveInto, Mode::MoveAcross}) {
        if (mode == Mode::MoveAcross && shm.empty()) continue;  // no second file system here
        std::array<int, kDosCallKinds> counts{};
        run(mode, 0, 0, &counts);
        for (size_t k = 0; k < kDosCallKinds; ++k) {
            for (int n = 1; n <= counts[k]; ++n) {
                const char* names[] = {"copy", "move", "move into", "move across"};
                SCOPED_TRACE(std::string(names[static_cast<int>(mode)]) + ", call kind " + std::to_string(k) + " #" +
                             std::to_string(n));
                run(mode, static_cast<int>(k), n, nullptr);
            }
        }
    }
    if (!shm.empty()) std::filesystem::remove_all(shm);
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

// A subdirectory that cannot be read when the walk comes to it - gone, or
// swapped for a link to somewhere else after the listing - is reported by name
// and never entered; the user goes on or stops.
TEST(CopyTreeUnreadable, ADirectoryThatCannotBeReadIsReportedAndALinkInItsPlaceNeverEntered) {
    for (const bool swapForLink : {false, true}) {
        SCOPED_TRACE(swapForLink ? "swapped for a link" : "gone");
        CopyFixture f;
        f.tmp.MakeDir("src/TREE/A");
        f.tmp.MakeDir("src/TREE/B");
        f.tmp.WriteFile("src/TREE/A/one.txt", "one");
        f.tmp.WriteFile("src/TREE/B/two.txt", "two");
        f.tmp.MakeDir("elsewhere");
        f.tmp.WriteFile("elsewhere/secret.txt", "not in the tree");
        TreeServices tree = PlainTree(f.dos);
        f.Reread();
        ASSERT_TRUE(f.Highlight("TREE"));
        f.dialogs.destination = "C:\\DST";
        // The second directory made is the first subdirectory's copy: the tree was listed by then.
        f.dos.Faults().BeforeNth(DosCall::MakeDir, 2, [&f, swapForLink] {
            for (const char* d : {"A", "B"}) {
                const std::string p = f.tmp / (std::string("src/TREE/") + d);
                ASSERT_EQ(rename(p.c_str(), (p + ".old").c_str()), 0);
                if (swapForLink) {
                    ASSERT_EQ(symlink((f.tmp / "elsewhere").c_str(), p.c_str()), 0);
                }
            }
        });
        f.ui.failAnswers = {FailAnswer::Skip, FailAnswer::Stop};
        CopyTreeFiles(f.ctx, f.dialogs, tree, false);
        EXPECT_TRUE(f.ui.questions.empty());
        ASSERT_EQ(f.ui.failures.size(), 2u);
        for (const std::string& q : f.ui.failures) {
            EXPECT_EQ(q.rfind("Unable to read directory|\"C:\\SRC\\TREE\\", 0), 0u) << q;
            EXPECT_TRUE(q.ends_with(swapForLink ? "|Replaced meanwhile (by a link or another entry)" : "|No such file or directory"))
                << q;
        }
        for (const auto& [rel, content] : TreeSnapshot(f.tmp / "dst")) {
            EXPECT_NE(content, "not in the tree") << rel;
        }
    }
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

// A directory of either side swapped for a link to an outside directory
// between two steps of a copy or a move (a tree moved into one that is there
// already goes file by file): nothing of the outside directory is copied,
// moved or written into, a source directory that is not entered is reported
// once, and the rest of the tree goes on.
TEST(CopyTreeSwaps, ADirectorySwappedForALinkIsNeverEnteredOnEitherSide) {
    enum class Swap { SourceForLink, SourceRefused, TargetForLink };
    struct Case {
        const char* name;
        bool move;
        Swap swap;
    };
    const Case cases[] = {
        {"copy, source swapped", false, Swap::SourceForLink},
        {"copy, target swapped", false, Swap::TargetForLink},
        {"move, source swapped", true, Swap::SourceForLink},
        {"move, source cannot be read", true, Swap::SourceRefused},
        {"move, target swapped", true, Swap::TargetForLink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyFixture f;
        f.tmp.MakeDir("src/TREE/A");
        f.tmp.MakeDir("src/TREE/B");
        f.tmp.WriteFile("src/TREE/A/one.txt", "one");
        f.tmp.WriteFile("src/TREE/B/two.txt", "two");
        f.tmp.WriteFile("src/TREE/top.txt", "top");
        f.tmp.MakeDir("elsewhere");
        f.tmp.WriteFile("elsewhere/secret.txt", "not in the tree");
        if (c.move) f.tmp.MakeDir("dst/TREE");
        const auto outside = TreeSnapshot(f.tmp / "elsewhere");
        TreeServices tree = PlainTree(f.dos);
        f.Reread();
        ASSERT_TRUE(f.Highlight("TREE"));
        f.dialogs.destination = "C:\\DST";
        // A directory renamed aside and a link to the outside put under its name.
        auto swapForLink = [&f](const std::string& rel) {
            const std::string p = f.tmp / rel;
            ASSERT_EQ(rename(p.c_str(), (p + ".old").c_str()), 0);
            ASSERT_EQ(symlink((f.tmp / "elsewhere").c_str(), p.c_str()), 0);
        };
        // The first directory made below the tree is A's copy: the source was listed by then.
        const int firstBelow = c.move ? 1 : 2;
        if (c.swap == Swap::SourceForLink)
            f.dos.Faults().BeforeNth(DosCall::MakeDir, firstBelow, [&] { swapForLink("src/TREE/A"); });
        if (c.swap == Swap::SourceRefused)  // the directory opened after A's copy is made is A itself
            f.dos.Faults().BeforeNth(DosCall::MakeDir, firstBelow,
                                     [&f] { f.dos.Faults().FailNth(DosCall::OpenDir, 2, EACCES); });
        if (c.swap == Swap::TargetForLink)
            tree.added = [&](const std::string& path) {
                if (path == "C:\\DST\\TREE\\A") swapForLink("dst/TREE/A");
            };
        f.ui.failAnswers = {FailAnswer::Skip};
        CopyTreeFiles(f.ctx, f.dialogs, tree, c.move);

        EXPECT_EQ(TreeSnapshot(f.tmp / "elsewhere"), outside);
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.messages.front();
        EXPECT_TRUE(f.ui.questions.empty()) << f.ui.questions.front();
        EXPECT_EQ(f.tmp.ReadFile("dst/TREE/B/two.txt"), "two");
        EXPECT_EQ(f.tmp.ReadFile("dst/TREE/top.txt"), "top");
        if (c.swap == Swap::TargetForLink) {
            EXPECT_TRUE(f.ui.failures.empty()) << f.ui.failures.front();
            // Filled through the directory it made, wherever that went.
            EXPECT_EQ(f.tmp.ReadFile("dst/TREE/A.old/one.txt"), "one");
            EXPECT_EQ(f.tmp.Exists("src/TREE"), !c.move);
            continue;
        }
        ASSERT_EQ(f.ui.failures.size(), 1u);
        const std::string& q = f.ui.failures[0];  // the question's lines, then its reason
        // A box holds three lines of 48 characters above the reason.
        EXPECT_EQ(std::count(q.begin(), q.end(), '|'), 2) << q;
        for (size_t from = 0, bar = 0; bar != std::string::npos; from = bar + 1) {
            bar = q.find('|', from);
            EXPECT_LE(q.substr(from, bar - from).size(), 48u) << q;
        }
        EXPECT_EQ(q.rfind("Unable to read directory|\"C:\\SRC\\TREE\\A\"|", 0), 0u) << q;
        EXPECT_TRUE(q.ends_with(c.swap == Swap::SourceRefused ? "|Access denied" : "|Replaced meanwhile (by a link or another entry)"))
            << q;
        // What was not entered stays where it is, and so do the directories above it.
        const std::string kept = c.swap == Swap::SourceForLink ? "src/TREE/A.old/one.txt" : "src/TREE/A/one.txt";
        EXPECT_EQ(f.tmp.ReadFile(kept), "one");
        EXPECT_FALSE(f.tmp.Exists("dst/TREE/A/one.txt"));
        if (c.move) {
            EXPECT_FALSE(f.tmp.Exists("src/TREE/B"));
            EXPECT_FALSE(f.tmp.Exists("src/TREE/top.txt"));
        }
    }
}

// A walk told to copy a tree into itself (past the command's own checks)
// refuses when it meets its own output, and ends: nothing of the source is lost.
TEST_F(CopyTreeTest, AWalkIntoItsOwnTreeIsRefused) {
    const auto before = TreeSnapshot(tmp / "src/TREE");
    for (const bool wholeDirectory : {false, true}) {
        SCOPED_TRACE(wholeDirectory ? "Directory Copy" : "Copy Tree");
        ui.messages.clear();
        abortRequested = false;
        CopyRun run(ctx);
        if (wholeDirectory)
            CopyDirectoryLevel(run, tree, "C:\\SRC\\TREE", "C:\\SRC\\TREE\\B");
        else
            EXPECT_FALSE(CopyTreeLevel(run, tree, false, "C:\\SRC\\TREE", "C:\\SRC\\TREE\\B"));
        EXPECT_EQ(ui.messages, std::vector<std::string>{"Unable to copy files into a|subdirectory of the directory|to be copied."});
        // What the walk made before it met itself goes; B's own files stay.
        for (const auto& e : std::filesystem::directory_iterator(tmp / "src/TREE/B"))
            if (e.path().filename() != "hidden.txt" && e.path().filename() != "ro.txt") std::filesystem::remove_all(e.path());
        EXPECT_EQ(TreeSnapshot(tmp / "src/TREE"), before);
    }
}

// Trees deeper than any limit a program would set are copied whole: the
// copy holds every directory and file the count before it showed, and the
// same under a small descriptor table.
TEST(CopyTreeDepth, ATreeOfAnyDepthIsCopiedWholeAsCounted) {
    for (const test::DepthCase& c : test::kDepthCases) {
        SCOPED_TRACE(testing::Message() << c.depth << " levels, descriptors " << c.descriptors);
        CopyFixture f;
        const test::MemoryDir memory;
        const std::string root = memory.PathOr(f.tmp);
        for (const char* d : {"/src", "/src/TREE", "/dst"}) ASSERT_EQ(mkdir((root + d).c_str(), 0755), 0);
        const test::DeepChain chain(root + "/src/TREE", c.depth);
        ASSERT_EQ(chain.Made(), c.depth);
        Dos dos({{'C', root}}, root);
        IgnoreError(dos.ChangeDir("C:\\SRC"));
        OpContext ctx{dos, f.config, f.session, f.left, f.right, f.abortRequested, f.ui};
        test::FillPanel(f.left, {{"TREE", 0, true}});
        f.dialogs.destination = "C:\\DST";
        TreeServices tree;
        tree.added = [](const std::string&) {};
        TreeSizeTotals counted;
        tree.treeSize = [&](const std::string& p) {
            counted = TreeSize(ctx, false, p);
            TreeCount n;
            n.files = static_cast<int>(counted.files);
            n.directories = static_cast<int>(counted.directories);
            return n;
        };
        std::optional<test::DescriptorLimit> limit(std::in_place, c.descriptors);
        CopyTreeFiles(ctx, f.dialogs, tree, false);
        limit.reset();
        int64_t files = 0, directories = 1;
        bool leaf = false;
        EXPECT_EQ(WalkDosNames(dos, "C:\\DST\\TREE",
                               [&](const DosNameEntry& e) {
                                   (e.directory ? directories : files) += 1;
                                   leaf = leaf || DosUpper(e.name) == "LEAF.TXT";
                                   return WalkStep::Continue;
                               }),
                  kDosOk);
        test::DeepChain::Remove(root + "/dst/TREE", c.depth);
        EXPECT_EQ(counted.files, 1);
        EXPECT_EQ(counted.directories, c.depth + 1);
        EXPECT_EQ(files, counted.files);
        EXPECT_EQ(directories, counted.directories);
        EXPECT_TRUE(leaf);
        EXPECT_TRUE(f.ui.messages.empty()) << testing::PrintToString(f.ui.messages);
        EXPECT_TRUE(f.ui.questions.empty()) << testing::PrintToString(f.ui.questions);
    }
}

}  // namespace
}  // namespace wyn
