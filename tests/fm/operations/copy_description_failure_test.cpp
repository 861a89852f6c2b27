// Descriptions that cannot be written where files are copied to: asked about
// through the failure question with the reason, once for the directory.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "fm/file_services/descriptions.h"
#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

struct CopyDescriptionFailureTest : CopyFixture, ::testing::Test {};

TEST_F(CopyDescriptionFailureTest, AReadOnlyDescriptionFileIsAskedAboutOnceForItsDirectory) {
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) {
        tmp.WriteFile(std::string("src/") + n, n);
        ASSERT_EQ(SetDescription(dos, std::string("C:\\SRC\\") + n, std::string("about ") + n), kDosOk);
    }
    ASSERT_EQ(SetDescription(dos, "C:\\DST\\OTHER.TXT", "kept as it was"), kDosOk);
    ASSERT_EQ(dos.SetAttr("C:\\DST\\DESCRIPT.ION", kAttrReadOnly | kAttrHidden), kDosOk);
    Reread();
    Select({"a.txt", "b.txt", "c.txt"});
    CopyFiles(ctx, dialogs);
    ASSERT_EQ(ui.failures.size(), 1u) << ui.failures.back();
    EXPECT_EQ(ui.failures[0], "Unable to write the description of|C:\\DST\\a.txt|Access denied");
    EXPECT_TRUE(ui.failuresOfferedSkipAll[0]);
    EXPECT_TRUE(ui.messages.empty());
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) EXPECT_EQ(tmp.ReadFile(std::string("dst/") + n), n);
    EXPECT_EQ(GetDescription(dos, "C:\\DST\\OTHER.TXT"), "kept as it was");
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
