// ARJ's own cases: extended headers and large comments, a comment without its
// NUL, the line for a file that is not an ARJ archive. What every format's
// reader shares is in archive_directory_test.cpp.
#include "fm/archive/arj_directory.h"

#include <gtest/gtest.h>

#include "fm/archive/archive_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::ArjArchive;

TEST(ArjDirectory, StepsOverExtendedHeadersAndGrowsForLargeHeaders) {
    const std::string longComment(600, 'c');
    const std::vector<uint8_t> bytes = ArjArchive({
        {.name = "ONE.TXT", .comment = "ok", .extended = {5, 300}, .dataSize = 10},
        {.name = "TWO.TXT", .comment = longComment, .dataSize = 3},
        {.name = "THREE.TXT", .comment = "z", .extended = {1}, .dataSize = 0},
    });
    MemorySource src(bytes);
    const ArjDirectory dir = ReadArjDirectory(src);
    EXPECT_EQ(dir.status, ArchiveReadStatus::Ok);
    ASSERT_EQ(dir.entries.size(), 4u);
    EXPECT_EQ(dir.entries[0].name, "TEST.ARJ");
    EXPECT_EQ(dir.entries[1].name, "ONE.TXT");
    EXPECT_EQ(dir.entries[1].comment, "ok");
    EXPECT_EQ(dir.entries[2].name, "TWO.TXT");
    EXPECT_EQ(dir.entries[2].comment, longComment);
    EXPECT_EQ(dir.entries[2].commentLength, 600);
    EXPECT_EQ(dir.entries[3].name, "THREE.TXT");
    EXPECT_EQ(dir.entries[3].comment, "");
    EXPECT_EQ(dir.entries[3].commentLength, 0);
}

TEST(ArjDirectory, ACommentWithoutItsNulEndsAtTheBasicHeadersEnd) {
    const std::vector<uint8_t> bytes = ArjArchive({{.name = "A", .comment = "abc", .nulAfterComment = false}});
    MemorySource src(bytes);
    const ArjDirectory dir = ReadArjDirectory(src);
    ASSERT_EQ(dir.entries.size(), 2u);
    EXPECT_EQ(dir.entries[1].comment, "abc");
}

TEST(ArjDirectory, TheLineForAFileThatIsNotOne) {
    EXPECT_EQ(NotArjFileLine("C:\\X.ARJ"), "  C:\\X.ARJ is not an Arj file");
}

}  // namespace
}  // namespace wyn
