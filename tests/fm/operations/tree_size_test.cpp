/*
 * Tests the tree size count, which totals directories, files, bytes and allocated space below a
 * path, and its abort question on Esc. Expected allocation is built from the drive's cluster size,
 * read through the same Dos layer.
 */
#include "fm/operations/tree_size.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "fm/operations/op_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Cluster size is bytes per sector times sectors per cluster; every allocated figure below is a
// multiple of it.
int64_t Cluster(const Dos& dos) {
    DosDiskSpace s;
    EXPECT_EQ(dos.DiskSpace('C', s), kDosOk);
    return static_cast<int64_t>(s.bytesPerSector) * s.sectorsPerCluster;
}

TEST(TreeSizeCount, Figures) {
    test::OpFixture f;
    const int64_t c = Cluster(f.dos);
    f.tmp.MakeDir("empty");
    TreeSizeTotals t = TreeSize(f.ctx, true, "C:\\EMPTY");
    EXPECT_EQ(t.directories, 1);
    EXPECT_EQ(t.files, 0);
    EXPECT_EQ(t.bytes, 0);
    // An empty directory still counts one cluster for itself.
    EXPECT_EQ(t.allocated, c);

    f.tmp.MakeDir("tree");
    f.tmp.MakeDir("tree/sub");
    f.tmp.WriteFile("tree/one", "1");
    f.tmp.WriteFile("tree/sub/big", std::string(static_cast<size_t>(c) + 1, 'x'));
    f.tmp.WriteFile("tree/sub/.hidden", "hh");
    ASSERT_EQ(symlink("/etc/passwd", (f.tmp / "tree/link").c_str()), 0);
    t = TreeSize(f.ctx, false, "C:\\TREE");
    EXPECT_EQ(t.directories, 2);
    EXPECT_EQ(t.files, 4);  // the link counts as a file of no size
    EXPECT_EQ(t.bytes, 1 + c + 1 + 2);
    // Two directories at c each, "one" at c, "big" at c+1 bytes needing 2c, ".hidden" at c, and
    // the empty link at nothing: 6c.
    EXPECT_EQ(t.allocated, 2 * c + c + 2 * c + c);

    // A link to a directory is a file too: never entered, its directory never counted.
    f.tmp.MakeDir("elsewhere/inside");
    ASSERT_EQ(symlink((f.tmp / "elsewhere").c_str(), (f.tmp / "tree/dirlink").c_str()), 0);
    t = TreeSize(f.ctx, false, "C:\\TREE");
    EXPECT_EQ(t.directories, 2);
    EXPECT_EQ(t.files, 5);
    EXPECT_EQ(t.bytes, 1 + c + 1 + 2);
}

TEST(TreeSizeCount, EscAsksAndYesAborts) {
    test::OpFixture f;
    f.tmp.MakeDir("tree");
    for (int i = 0; i < 5; ++i) f.tmp.WriteFile("tree/f" + std::to_string(i), "x");
    // Esc (27) raises the question; No lets the count finish all five files.
    f.ui.keys = {27};
    f.ui.answers = {OpAnswer::No};
    TreeSizeTotals t = TreeSize(f.ctx, false, "C:\\TREE");
    EXPECT_EQ(t.files, 5);
    EXPECT_EQ(f.ui.questions, std::vector<std::string>{"Do you wish to abort?"});
    // The first poll finds no key, the second Esc; Yes ends the count with sizes -1 and counts 0.
    f.ui.keys = {0, 27};
    f.ui.answers = {OpAnswer::Yes};
    t = TreeSize(f.ctx, false, "C:\\TREE");
    EXPECT_TRUE(t.Aborted());
    EXPECT_EQ(t.allocated, -1);
    EXPECT_EQ(t.bytes, -1);
    EXPECT_EQ(t.files, 0);
    EXPECT_EQ(t.directories, 0);
}

}  // namespace
}  // namespace wyn
