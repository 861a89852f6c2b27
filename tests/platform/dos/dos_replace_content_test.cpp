// New content for a name that must be free, and the bits a new file is
// written under before it is whole.
#include "platform/dos/dos_replace_content.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using IfTaken = ContentReplacement::IfTaken;

class ReplaceContent : public ::testing::Test {
protected:
    test::TempDir tmp;
    Dos dos{{{'C', tmp.path()}}, tmp.path()};
    std::set<std::string> Names() const { return tmp.Names(); }
    static mode_t ModeOf(int fd) {
        struct stat st {};
        EXPECT_EQ(fstat(fd, &st), 0);
        return st.st_mode & 07777;
    }
};

// A name the caller expects free: taken before Open or only while the content
// is written, it is never overwritten, and nothing of ours stays behind.
TEST_F(ReplaceContent, ANameThatMustBeFreeIsNeverTakenOver) {
    struct Case {
        IfTaken ifTaken;
        bool takenBeforeOpen;
        DosCode atOpen;
    };
    const Case cases[] = {
        {IfTaken::Refuse, true, kDosFileExists},
        {IfTaken::Refuse, false, kDosOk},
        // Not looked at first: the end refuses it all the same.
        {IfTaken::RefuseAtCommit, true, kDosOk},
        {IfTaken::RefuseAtCommit, false, kDosOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.ifTaken) << " before open " << c.takenBeforeOpen);
        unlink((tmp / "x").c_str());
        if (c.takenBeforeOpen) tmp.WriteFile("x", "theirs");
        ContentReplacement content(dos);
        ASSERT_EQ(content.Open(tmp / "x", {}, c.ifTaken), c.atOpen);
        if (c.atOpen == kDosOk) {
            ASSERT_EQ(content.Write("ours", 4), kDosOk);
            if (!c.takenBeforeOpen) tmp.WriteFile("x", "theirs");
            EXPECT_EQ(content.Commit({}), kDosFileExists);
        }
        EXPECT_EQ(tmp.ReadFile("x"), "theirs");
        EXPECT_EQ(Names(), std::set<std::string>{"x"});
    }
}

// A new file is written under its final bits when they let only its owner
// write it (no second change of mode at the end); any other waits under 0600.
// Either way it ends with the bits asked for.
TEST_F(ReplaceContent, ANewFileIsWrittenUnderItsOwnBitsOnlyWhenNobodyElseCanWriteIt) {
    struct Case {
        mode_t mode;
        mode_t whileWritten;
    };
    const Case cases[] = {
        {0644, 0644}, {0755, 0755}, {0640, 0640}, {0600, 0600},
        {0666, 0600},   // others could slip bytes in
        {0664, 0600},   // the group could
        {04755, 0600},  // set-id only on the whole file
        {0444, 0600},   // the owner could not write it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        unlink((tmp / "new").c_str());
        ContentReplacement content(dos);
        content.PlanNewMode(c.mode, true);
        ASSERT_EQ(content.Open(tmp / "new", {}, IfTaken::Refuse), kDosOk);
        EXPECT_EQ(ModeOf(content.Fd()), c.whileWritten);
        ASSERT_EQ(content.Write("data", 4), kDosOk);
        ContentReplacement::Finishing how;
        how.newMode = c.mode;
        how.exactMode = true;
        ASSERT_EQ(content.Commit(how), kDosOk);
        struct stat st {};
        ASSERT_EQ(stat((tmp / "new").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(tmp.ReadFile("new"), "data");
    }
}

// An old file's content is written under 0600 whatever a plan says: it gets the old file's bits.
TEST_F(ReplaceContent, AReplacedFileKeepsItsOwnBits) {
    tmp.WriteFile("old", "before");
    ASSERT_EQ(chmod((tmp / "old").c_str(), 0640), 0);
    ContentReplacement content(dos);
    content.PlanNewMode(0755, true);
    ASSERT_EQ(content.Open(tmp / "old"), kDosOk);
    EXPECT_EQ(ModeOf(content.Fd()), 0600u);
    ASSERT_EQ(content.Write("after", 5), kDosOk);
    ASSERT_EQ(content.Commit({}), kDosOk);
    struct stat st {};
    ASSERT_EQ(stat((tmp / "old").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(tmp.ReadFile("old"), "after");
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
