/*
 * Checks the cached directory tree of a drive at every layer: the fixed-size record encoding and
 * how damaged bytes are refused, recomputation of sibling and child counts, the drawn tree lines,
 * and path lookup and patching on an in-memory table. It then scans a real fixture drive through
 * the fixture's DOS layer and UI recorder. It also covers how the tree file is read, rescanned
 * when damaged, written without losing the previous copy, and patched by directory creation,
 * removal and batched edits. Tables are pre-order lists: each node is directly followed by its
 * subtree.
 */
#include "fm/operation_support/tree_cache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <cctype>
#include <string>
#include <vector>

#include "fm/operations/make_directory.h"
#include "fm/operations/op_fixture.h"
#include "fm/operations/tree_picker.h"
#include "fm/operation_support/tree_walk.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/tree_file.h"
#include "support/deep_tree.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Arguments are in table order: name, level, sibling count, 1-based sibling index, child count.
// The root is level 0 with zero sibling counts.
TreeNode Node(const char* name, int level, int count, int index, int children) {
    return TreeNode{name, level, count, index, children};
}

// Root; A, B, C below it; X below A.
TreeTable SampleTree() {
    // Pre-order places X right after its parent A and before A's sibling B. A's counts (3, 1, 1)
    // mean three siblings, first among them, one child.
    return {Node("", 0, 0, 0, 3), Node("A", 1, 3, 1, 1), Node("X", 2, 1, 1, 0), Node("B", 1, 3, 2, 0),
            Node("C", 1, 3, 3, 0)};
}

// Builds the expected on-disk record: a length byte, the name zero-padded to 12 bytes, then one
// byte each for the four numbers. That makes 1 + 12 + 4 = 17 bytes, so every value must fit in a
// byte.
std::string Record(std::string_view name, int level, int count, int index, int children) {
    std::string r(1, static_cast<char>(name.size()));
    r += name;
    r.append(12 - name.size(), '\0');
    for (int v : {level, count, index, children}) r.push_back(static_cast<char>(v));
    return r;
}

TEST(TreeFile, RecordsByteForByte) {
    EXPECT_EQ(EncodeTree({Node("", 0, 0, 0, 0)}), Record("", 0, 0, 0, 0));
    const std::string sample = Record("", 0, 0, 0, 3) + Record("A", 1, 3, 1, 1) + Record("X", 2, 1, 1, 0) +
                               Record("B", 1, 3, 2, 0) + Record("C", 1, 3, 3, 0);
    EXPECT_EQ(EncodeTree(SampleTree()), sample);
    ASSERT_TRUE(DecodeTree(sample));
    EXPECT_EQ(*DecodeTree(sample), SampleTree());
    // A 12-character name takes the whole name field with no padding, so even the longest record
    // is kTreeNodeBytes long.
    EXPECT_EQ(Record("LONGNAME.TXT", 1, 1, 1, 0).size(), kTreeNodeBytes);
}

TEST(TreeFile, DamagedBytesAreRefused) {
    const std::string good = EncodeTree(SampleTree());
    std::string badLevel = good;
    // Record 2 (X) starts at byte 34, and byte 13 of a record is its level, right after the length
    // byte and the 12-byte name.
    badLevel[2 * 17 + 13] = 5;  // X jumps from level 1 to 5
    std::string notRoot = good;
    notRoot[0] = 1;  // the first record has a name
    std::string longName = good;
    // Byte 17 is the name-length byte of record 1 (A); 13 cannot fit the 12-byte name field.
    longName[17] = 13;
    std::string slash = good;
    // Byte 18 is the first name byte of A.
    slash[18] = '\\';
    // The cut case drops 3 bytes, so the length is no longer a whole number of 17-byte records.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},           {"cut record", good.substr(0, good.size() - 3)},
        {"level jump", badLevel}, {"named root", notRoot},
        {"name too long", longName}, {"backslash in name", slash},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(DecodeTree(bytes)) << what;
}

TEST(TreeFile, RenumberSetsSiblingAndChildCounts) {
    TreeTable t = SampleTree();
    // Every count is set to 9, so only RenumberTree's recomputation from levels and order can
    // bring the table back.
    for (TreeNode& n : t) n.siblingCount = n.siblingIndex = n.childCount = 9;
    RenumberTree(t);
    EXPECT_EQ(t, SampleTree());
}

TEST(TreeLines, SampleTreeAndRoot) {
    EXPECT_EQ(BuildTreeLines({Node("", 0, 0, 0, 0)}), std::vector<std::string>{"\\"});
    // A and B get the mark of a sibling with more after it, and C gets the last-sibling mark. X's
    // line starts with a continuation mark and two spaces because A still has siblings below.
    const std::vector<std::string> want = {"\\", "\xC3\xC4\xC4" "A", "\xB3  \xC0\xC4\xC4" "X", "\xC3\xC4\xC4" "B",
                                           "\xC0\xC4\xC4" "C"};
    EXPECT_EQ(BuildTreeLines(SampleTree()), want);
}

TEST(TreeLines, DeepChainsEndInMoreMarkAtLevelTwenty) {
    TreeTable t = {Node("", 0, 0, 0, 1)};
    // A chain of 22 single-child levels; only level 22 has no child.
    for (int level = 1; level <= 22; ++level) t.push_back(Node("DIR", level, 1, 1, level < 22 ? 1 : 0));
    const std::vector<std::string> lines = BuildTreeLines(t);
    EXPECT_EQ(lines[19], std::string(18 * 3, ' ') + "\xC0\xC4\xC4" "DIR");
    // At level 20 the name's last character is replaced by a mark that tells deeper levels exist.
    EXPECT_EQ(lines[20], std::string(19 * 3, ' ') + "\xC0\xC4\xC4" "DI\xAF");
    // Levels 21 and 22 still yield an entry each, left empty, so the vector stays aligned with the
    // table.
    EXPECT_EQ(lines[21], "");  // deeper than 20: no line of its own
}

TEST(TreePaths, FindAndBuild) {
    const TreeTable t = SampleTree();
    // The drive and the trailing backslash are dropped, and the next case shows names are
    // upper-cased.
    EXPECT_EQ(TreePathComponents("C:\\A\\X\\"), (std::vector<std::string>{"A", "X"}));
    EXPECT_EQ(TreePathComponents("c:\\a\\x"), (std::vector<std::string>{"A", "X"}));
    EXPECT_TRUE(TreePathComponents("C:\\").empty());
    // The match holds the deepest node reached and how many components matched: X is node 2 after
    // matching A and X.
    const TreeMatch m = FindTreePath(t, {"A", "X"});
    EXPECT_EQ(m.node, 2u);
    EXPECT_EQ(m.depth, 2u);
    // X is only looked for below B, where it is not.
    EXPECT_EQ(FindTreePath(t, {"B", "X"}).node, 3u);
    EXPECT_EQ(FindTreePath(t, {"B", "X"}).depth, 1u);
    EXPECT_EQ(FindTreePath(t, {"Q"}).depth, 0u);
    EXPECT_EQ(TreeNodePath(t, 0, 'C'), "C:\\");
    EXPECT_EQ(TreeNodePath(t, 2, 'C'), "C:\\A\\X");
    // The drive letter comes from the caller, not the table.
    EXPECT_EQ(TreeNodePath(t, 4, 'D'), "D:\\C");
}

TEST(TreePatches, AddRemoveMove) {
    TreeTable t = SampleTree();
    // NEW lands before A as root's first child, so it takes index 1 and root's child count goes
    // from 3 to 4.
    EXPECT_TRUE(AddTreePath(t, {"NEW"}));
    EXPECT_EQ(t[1].name, "NEW");
    EXPECT_EQ(t[0].childCount, 4);
    // A path already in the table is refused.
    EXPECT_FALSE(AddTreePath(t, {"NEW"}));
    // Missing directories above are listed too.
    EXPECT_TRUE(AddTreePath(t, {"B", "P", "Q"}));
    EXPECT_EQ(FindTreePath(t, {"B", "P", "Q"}).depth, 3u);
    // Removing B\P also drops Q below it, so afterwards only B matches.
    EXPECT_TRUE(RemoveTreePath(t, {"B", "P"}));
    EXPECT_EQ(FindTreePath(t, {"B", "P"}).depth, 1u);
    EXPECT_FALSE(RemoveTreePath(t, {"B", "P"}));
    // A to C\A keeps X with it, one level deeper.
    EXPECT_TRUE(MoveTreePath(t, {"A"}, {"C", "A"}));
    EXPECT_EQ(FindTreePath(t, {"A"}).depth, 0u);
    const TreeMatch x = FindTreePath(t, {"C", "A", "X"});
    EXPECT_EQ(x.depth, 3u);
    // X moves from level 2 to 3 along with A.
    EXPECT_EQ(t[x.node].level, 3);
    EXPECT_TRUE(MoveTreePath(t, {"C", "A"}, {"RENAMED"}));
    EXPECT_EQ(FindTreePath(t, {"RENAMED", "X"}).depth, 2u);
    // Renumbering a copy and comparing it checks that the patches kept every count themselves.
    TreeTable copy = t;
    RenumberTree(copy);
    EXPECT_EQ(copy, t);  // every patch leaves the counts right
}

// The visible directories of the root in directory-search order.
std::string DosOrderOfRoot(const Dos& dos) {
    std::string order;
    DosFindState s;
    DosDirEntry e;
    // An empty string when the search cannot start.
    if (dos.FindFirst("C:\\*.*", kAttrDirectory, s) != kDosOk) return order;
    while (dos.FindNext(s, e) == kDosOk)
        if ((e.attr & kAttrDirectory) && e.name != "." && e.name != "..") order += e.name;
    return order;
}

struct TreeFixture : test::OpFixture {
    // The tree file sits in the fixture drive's root directory.
    std::string TreeBytes() const { return tmp.ReadFile("TREEINFO.WYN"); }
};

TEST(TreeScan, RootOnlyDrive) {
    TreeFixture f;
    const TreeTable t = LoadTree(f.ctx, 'C', true);  // no file yet: scanned and saved
    EXPECT_EQ(t, (TreeTable{Node("", 0, 0, 0, 0)}));
    // The saved file is exactly one root record with no children.
    EXPECT_EQ(f.TreeBytes(), Record("", 0, 0, 0, 0));
}

TEST(TreeScan, SampleTreeFileAndHiddenDirectories) {
    TreeFixture f;
    for (const char* d : {"a", "b", "c", "a/x", "h"}) f.tmp.MakeDir(d);
    ASSERT_EQ(f.dos.SetAttr("C:\\H", kAttrHidden | kAttrDirectory), kDosOk);
    f.tmp.WriteFile("a/file.txt", "data");
    // With hidden files off, H is left out: root, A, X, B, C make five nodes.
    f.config.ShowHiddenFiles = 0;
    const TreeTable t = LoadTree(f.ctx, 'C', false);
    // Directory-search order need not be alphabetical, so the expected table follows the order DOS
    // reports.
    const std::string order = DosOrderOfRoot(f.dos);
    ASSERT_EQ(t.size(), 5u) << "the hidden directory is left out";
    TreeTable want = {Node("", 0, 0, 0, 3)};
    int index = 0;
    ASSERT_EQ(order.size(), 3u);
    for (const char lower : order) {
        // The host directories are lower-case; the tree stores upper-case names.
        const char name = static_cast<char>(std::toupper(lower));
        // ++index gives 1-based sibling indices. A is followed directly by its child X, as
        // pre-order requires.
        want.push_back(Node(std::string(1, name).c_str(), 1, 3, ++index, name == 'A' ? 1 : 0));
        if (name == 'A') want.push_back(Node("X", 2, 1, 1, 0));
    }
    EXPECT_EQ(t, want);
    EXPECT_EQ(f.TreeBytes(), EncodeTree(want));

    f.config.ShowHiddenFiles = 1;
    // ScanTree walks the disk again, and now H counts too.
    EXPECT_EQ(ScanTree(f.ctx, 'C').size(), 6u);
}

TEST(TreeScan, DamagedOrCutFileIsRescanned) {
    TreeFixture f;
    f.tmp.MakeDir("a");
    // Two records (root and A), 34 bytes.
    const std::string good = EncodeTree(LoadTree(f.ctx, 'C', false));
    // 20 bytes cuts the second record; "garbage" is short; 34 bytes of 7s have the right length,
    // but the root's name-length byte is 7, so the root has a name.
    for (const std::string& bad : {good.substr(0, 20), std::string("garbage"), std::string(34, '\x07')}) {
        f.tmp.WriteFile("TREEINFO.WYN", bad);
        EXPECT_EQ(LoadTree(f.ctx, 'C', false).size(), 2u);
        // The rescan rewrites the file to exactly the good bytes.
        EXPECT_EQ(f.TreeBytes(), good);
    }
}

// What the tree window's loading shows: the tree file's notices when asked
// for, and a scan's window whenever the disk is walked.
TEST(TreeScan, TheWindowsOfAScanAndOfTheTreeFile) {
    TreeFixture f;
    for (const char* d : {"a", "b", "a/x"}) {
        f.tmp.MakeDir(d);
        f.tmp.WriteFile(std::string(d) + "/file.txt", "data");  // a directory is shown while its entries are read
    }
    IgnoreError(LoadTree(f.ctx, 'C', true));  // no file: read, scanned, saved
    const std::vector<std::string>& v = f.ui.views;
    // At least: reading notice, scan start, one directory, scan done, saving notice.
    ASSERT_GE(v.size(), 5u);
    EXPECT_EQ(v.front(), "notice reading tree file");
    EXPECT_EQ(v[1], "scan C: 0");
    EXPECT_EQ(v[v.size() - 2], "scan done 100");
    EXPECT_EQ(v.back(), "notice saving tree file");
    // Every directory read is shown, and the bar never goes back.
    std::vector<std::string> dirs;
    int last = 0;
    // Skips the first two and last two views. Each middle one reads "scan <dir> <percent>", and
    // the directory is taken up to the last space, which works because these names have no spaces.
    for (size_t i = 2; i + 2 < v.size(); ++i) {
        const size_t space = v[i].rfind(' ');
        ASSERT_EQ(v[i].rfind("scan ", 0), 0u) << v[i];
        const std::string dir = v[i].substr(5, space - 5);
        // A directory can appear in several consecutive views as the bar moves; repeats are
        // collapsed.
        if (dirs.empty() || dirs.back() != dir) dirs.push_back(dir);
        const int percent = std::stoi(v[i].substr(space + 1));
        EXPECT_GE(percent, last) << v[i];
        last = percent;
    }
    for (const char* d : {"C:\\", "C:\\A\\", "C:\\A\\X\\", "C:\\B\\"})
        EXPECT_NE(std::find(dirs.begin(), dirs.end(), d), dirs.end()) << d << " " << testing::PrintToString(dirs);

    // With the file there, only its notice, and none when not asked for.
    f.ui.views.clear();
    // With the file present there is no scan, so only the reading notice.
    IgnoreError(LoadTree(f.ctx, 'C', true));
    EXPECT_EQ(f.ui.views, std::vector<std::string>{"notice reading tree file"});
    f.ui.views.clear();
    IgnoreError(LoadTree(f.ctx, 'C', false));
    EXPECT_TRUE(f.ui.views.empty());
    // A scan shows its window even without the file's notices.
    IgnoreError(ScanTree(f.ctx, 'C'));
    ASSERT_FALSE(f.ui.views.empty());
    EXPECT_EQ(f.ui.views.back(), "scan done 100");
}

TEST(TreeScan, SymbolicLinksAreNotFollowed) {
    TreeFixture f;
    test::TempDir outside;
    outside.MakeDir("deep");
    f.tmp.MakeDir("a");
    // The link points to a directory that has children of its own; the scan still yields only root
    // and A.
    ASSERT_EQ(symlink(outside.path().c_str(), (f.tmp / "link").c_str()), 0);
    const TreeTable t = ScanTree(f.ctx, 'C');
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].name, "A");
}

// Where the tree is cut, by its own limits or by directories that cannot be
// read, a message says so and names the place, and the scan keeps the rest.
TEST(TreeScan, EveryCutIsToldWithItsPlace) {
    struct Case {
        const char* what;
        int chain;           // levels of C:\DEEP\D\D...
        size_t maxNodes;     // the tree's cap
        int freeDescriptors; // -1: as the process has it
        size_t nodes;        // the tree's size after the scan
        const char* message;
    } cases[] = {
        {"past the deepest level", kMaxTreeLevel + 2, kMaxTreeNodes, -1, 4 + kMaxTreeLevel,
         "The tree holds directories to 255 levels.|It lacks \"C:\\..\\D\\D\\D\\D\\D\\D\\D\\D\\D\\D\\D\\D\\D\\D\\D\\D\"|and any other as deep."},
        {"past the most directories", 3, 5, -1, 5,
         "The tree holds at most 4 directories.|It stops before \"C:\\DEEP\\D\\D\"|and lacks every directory after it."},
        {"directories that cannot be read", 3, kMaxTreeNodes, 2, 4,
         "3 directories could not be read, first:|\"C:\\A\" (Too many open files)|The tree lacks what lies below."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeFixture f;
        // Every case shares a, a\x, deep and zed at the root, with the chain built below deep.
        for (const char* d : {"a", "a/x", "deep", "zed"}) f.tmp.MakeDir(d);
        const test::DeepChain chain(f.tmp / "deep", c.chain);
        std::optional<test::DescriptorLimit> limit;
        // The descriptor limit lasts only for the ScanTree call and is reset right after it.
        if (c.freeDescriptors >= 0) limit.emplace(test::DescriptorLimit::LeavingFree(c.freeDescriptors));
        const TreeTable t = ScanTree(f.ctx, 'C', c.maxNodes);
        limit.reset();
        EXPECT_EQ(t.size(), c.nodes);
        EXPECT_EQ(f.ui.messages, std::vector<std::string>{c.message});
        // After a cut the counts are fixed, so the final node is still drawn as the last of its
        // siblings.
        EXPECT_EQ(t.back().siblingIndex, t.back().siblingCount) << "the last node is drawn as the last";
    }
}

TEST(TreeFile, FailedWriteKeepsThePreviousFile) {
    TreeFixture f;
    f.tmp.MakeDir("a");
    IgnoreError(LoadTree(f.ctx, 'C', false));
    const std::string before = f.TreeBytes();
    // Faults are reset each round, so only the first use of that one call fails. Fired confirms
    // the write reached it, and the old bytes must survive it.
    for (DosCall call : {DosCall::Open, DosCall::Write, DosCall::Close, DosCall::Rename}) {
        f.dos.Faults().Reset();
        f.dos.Faults().FailNth(call, 1, EIO);
        EXPECT_NE(WriteTreeFile(f.dos, 'C', "x"), kDosOk);
        EXPECT_TRUE(f.dos.Faults().Fired());
        EXPECT_EQ(f.TreeBytes(), before);
    }
}

TEST(TreeFile, UnwritableRootUsesTheCacheDirectory) {
    // The superuser ignores the 0555 mode, so the root could not be made unwritable.
    if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
    test::TempDir root, cache;
    // Permissions are restored at the end so the temporary directory can be removed.
    ASSERT_EQ(chmod(root.path().c_str(), 0555), 0);
    Dos dos({{'Z', root.path()}}, root.path());
    dos.SetCacheDir(cache / "wyn");
    const auto path = TreeFileHostPath(dos, 'Z');
    ASSERT_TRUE(path);
    // The drive letter is part of the file name inside the cache directory.
    EXPECT_EQ(path->rfind(cache / "wyn/TREEINFO.Z.", 0), 0u);
    EXPECT_EQ(WriteTreeFile(dos, 'Z', EncodeTree(SampleTree())), kDosOk);
    std::string back;
    // The third argument is the most bytes read back, here 1 MiB.
    EXPECT_EQ(ReadTreeFile(dos, 'Z', 1 << 20, back), kDosOk);
    EXPECT_EQ(back, EncodeTree(SampleTree()));
    ASSERT_EQ(chmod(root.path().c_str(), 0755), 0);
}

TEST(MakeRemoveDirectory, PatchTheCachedTree) {
    TreeFixture f;
    f.tmp.MakeDir("a");
    IgnoreError(LoadTree(f.ctx, 'C', false));
    EXPECT_EQ(MakeDirectory(f.ctx, "C:\\A\\NEW"), kDosOk);
    // The host may keep either case for the new name.
    EXPECT_TRUE(f.tmp.Exists("a/NEW") || f.tmp.Exists("a/new"));
    TreeTable t = *DecodeTree(f.TreeBytes());
    EXPECT_EQ(FindTreePath(t, {"A", "NEW"}).depth, 2u);
    // A's child count in the saved file goes from 0 to 1.
    EXPECT_EQ(t[1].childCount, 1);
    // A second one is refused by DOS and leaves the file alone.
    const std::string before = f.TreeBytes();
    EXPECT_NE(MakeDirectory(f.ctx, "C:\\A\\NEW"), kDosOk);
    EXPECT_EQ(f.TreeBytes(), before);
    // new2 exists on disk but not in the tree, and holding a file makes its removal fail.
    f.tmp.WriteFile("a/new2/keep", "x");
    EXPECT_NE(RemoveDirectory(f.ctx, "C:\\A\\NEW2"), kDosOk);
    EXPECT_EQ(f.TreeBytes(), before);
    EXPECT_EQ(RemoveDirectory(f.ctx, "C:\\A\\NEW"), kDosOk);
    t = *DecodeTree(f.TreeBytes());
    EXPECT_EQ(FindTreePath(t, {"A", "NEW"}).depth, 1u);
    // The tree is back to what the scan saved: root and A only.
    EXPECT_EQ(t, (TreeTable{Node("", 0, 0, 0, 1), Node("A", 1, 1, 1, 0)}));
}

TEST(MakeRemoveDirectory, ALongNameIsKeptInTheTreeByItsAlias) {
    TreeFixture f;
    f.tmp.MakeDir("a");
    IgnoreError(LoadTree(f.ctx, 'C', false));
    f.dos.SetLongNames(true);
    for (const char* typed : {"My Dir", "Project Files 2026"}) {
        SCOPED_TRACE(typed);
        ASSERT_EQ(MakeDirectory(f.ctx, std::string("C:\\A\\") + typed), kDosOk);
        ASSERT_TRUE(f.tmp.Exists(std::string("a/") + typed));
        DosDirEntry entry;
        ASSERT_EQ(f.dos.GetEntry(std::string("C:\\A\\") + typed, entry), kDosOk);
        // The tree keeps only the short alias, upper-cased, which must be a valid DOS name.
        const std::string alias = AsciiUpper(entry.name);
        EXPECT_TRUE(Dos::ValidDosName(alias)) << alias;
        const TreeTable t = *DecodeTree(f.TreeBytes());
        EXPECT_EQ(FindTreePath(t, {"A", alias}).depth, 2u) << alias;
        for (const TreeNode& n : t) EXPECT_TRUE(n.name.empty() || Dos::ValidDosName(n.name)) << n.name;
    }
}

TEST(MakeRemoveDirectory, WithoutATreeFileNoneIsMade) {
    TreeFixture f;
    EXPECT_EQ(MakeDirectory(f.ctx, "C:\\NEW"), kDosOk);
    // Creation patches an existing file only and never makes one.
    EXPECT_FALSE(f.tmp.Exists("TREEINFO.WYN"));
    EXPECT_EQ(RemoveDirectory(f.ctx, "C:\\NEW"), kDosOk);
    EXPECT_FALSE(f.tmp.Exists("TREEINFO.WYN"));
}

TEST(TreeCacheEditTest, ManyChangesOneWrite) {
    TreeFixture f;
    IgnoreError(LoadTree(f.ctx, 'C', false));
    {
        TreeCacheEdit edit(f.dos);
        // Each added path also adds the missing T above it (as AddTreePath does), so the table
        // ends with 1 + 1 + 50 = 52 nodes.
        for (int i = 0; i < 50; ++i) edit.Added("C:\\T\\D" + std::to_string(i));
        edit.Renamed("C:\\T", "C:\\U");
        // Counters are reset before the edit goes out of scope, so the single Rename counted below
        // is the one write made for all 51 changes.
        f.dos.Faults().Reset();
    }
    EXPECT_EQ(f.dos.Faults().Calls(DosCall::Rename), 1);
    const TreeTable t = *DecodeTree(f.TreeBytes());
    EXPECT_EQ(t.size(), 52u);
    EXPECT_EQ(FindTreePath(t, {"U", "D7"}).depth, 2u);
}

}  // namespace
}  // namespace wyn
