// A copy whose target name is a symbolic link: the question says so and where
// it leads, and a link the user cannot vouch for (another user's, or any in a
// sticky directory or one that is not the user's) is replaced itself, never
// written through.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "fm/operations/copy_commands.h"
#include "common/ui/dialogs.h"
#include "fm/operations/copy_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

struct CopyOntoLinkTest : CopyFixture, ::testing::Test {};

TEST_F(CopyOntoLinkTest, ALinkNobodyVouchesForIsReplacedNeverWrittenThrough) {
    enum class Planted { OwnLink, StickyDirectory, OtherUsersLink };
    struct Case {
        const char* name;
        Planted planted;
        bool throughLink;  // the file it leads to gets the content
    };
    const Case cases[] = {
        {"the user's own link in the user's directory", Planted::OwnLink, true},
        {"a link in a sticky directory", Planted::StickyDirectory, false},
        {"another user's link", Planted::OtherUsersLink, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.planted == Planted::OtherUsersLink && geteuid() != 0) continue;  // only root plants one for another
        tmp.WriteFile("src/report.txt", "the report");
        tmp.WriteFile("secret.txt", "root only");
        const std::string link = tmp / "dst/report.txt";
        ASSERT_EQ(symlink((tmp / "secret.txt").c_str(), link.c_str()), 0);
        if (c.planted == Planted::StickyDirectory) {
            ASSERT_EQ(chmod((tmp / "dst").c_str(), 01777), 0);
        }
        if (c.planted == Planted::OtherUsersLink) {
            ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
        }
        Reread();
        ASSERT_TRUE(Highlight("report.txt"));
        ui.answers = {OpAnswer::Yes};
        ui.questions.clear();
        CopyFiles(ctx, dialogs);

        ASSERT_EQ(ui.questions.size(), 1u);
        EXPECT_EQ(ui.questions[0], "C:\\DST\\report.txt|is a symbolic link to " +
                                       ShortenPath(tmp / "secret.txt", 48 - 22) + "|Okay to overwrite?");
        EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
        struct stat st {};
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.throughLink);
        EXPECT_EQ(tmp.ReadFile("dst/report.txt"), "the report");
        EXPECT_EQ(tmp.ReadFile("secret.txt"), c.throughLink ? "the report" : "root only");
        ASSERT_EQ(chmod((tmp / "dst").c_str(), 0755), 0);
        std::filesystem::remove(link);
    }
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
