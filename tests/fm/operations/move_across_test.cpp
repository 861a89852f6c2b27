// Moves that cannot be renamed (another file system) follow the rules a rename
// follows, and an overwrite that wrote the content says what it could not keep.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

struct MoveAcrossTest : CopyFixture, ::testing::Test {};

// One rule for a read-only target, whether the move is a rename or a copy:
// asked about, then replaced.
TEST_F(MoveAcrossTest, AReadOnlyTargetIsAskedAboutThenReplacedEitherWay) {
    for (bool across : {false, true}) {
        SCOPED_TRACE(across ? "across file systems" : "one file system");
        tmp.WriteFile("src/a.txt", "moved");
        tmp.WriteFile("dst/a.txt", "old");
        ASSERT_EQ(dos.SetAttr("C:\\DST\\A.TXT", kAttrReadOnly), kDosOk);
        Reread();
        ASSERT_TRUE(Highlight("a.txt"));
        dos.Faults().Reset();
        if (across) dos.Faults().FailNth(DosCall::Rename, 1, EXDEV);
        ui.answers = {OpAnswer::Yes};
        ui.questions.clear();
        RenameMoveFiles(ctx, dialogs);
        EXPECT_EQ(ui.questions, std::vector<std::string>{"C:\\DST\\a.txt|already exists.|Okay to overwrite?"});
        EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
        EXPECT_EQ(tmp.ReadFile("dst/a.txt"), "moved");
        EXPECT_FALSE(tmp.Exists("src/a.txt"));
        chmod((tmp / "dst/a.txt").c_str(), 0644);
    }
}

TEST_F(MoveAcrossTest, ADirectoryMovesAsATreeToAnotherFileSystem) {
    tmp.MakeDir("src/Long Dir");
    tmp.WriteFile("src/Long Dir/inner.txt", "inner");
    Reread();
    ASSERT_TRUE(Highlight("LONGDI~1"));
    session.TargetPath.clear();
    dialogs.destination = "C:\\DST";
    dos.Faults().FailNth(DosCall::Rename, 1, EXDEV);
    RenameMoveFiles(ctx, dialogs);
    EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
    EXPECT_EQ(tmp.ReadFile("dst/Long Dir/inner.txt"), "inner");
    EXPECT_FALSE(tmp.Exists("src/Long Dir"));

    // Under a new name there, it is not what Move Tree does: said plainly, nothing moves.
    tmp.MakeDir("src/other");
    Reread();
    ASSERT_TRUE(Highlight("OTHER"));
    dialogs.destination = "C:\\DST\\RENAMED";
    dos.Faults().FailNth(DosCall::Rename, 1, EXDEV);
    RenameMoveFiles(ctx, dialogs);
    ASSERT_EQ(ui.failures.size(), 1u);
    EXPECT_EQ(ui.failures[0], "Unable to move file|C:\\SRC\\OTHER to|C:\\DST\\RENAMED|"
                              "Another drive: move it into a directory there");
    EXPECT_TRUE(tmp.Exists("src/other"));
}

// An access list in the kernel's own form: the owner rw, user 1234 r, the
// group r (the mask r), others r.
std::vector<char> SmallAcl() {
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFF}, {0x02, 4, 1234}, {0x04, 4, 0xFFFFFFFF},
                             {0x10, 4, 0xFFFFFFFF}, {0x20, 4, 0xFFFFFFFF}};
    std::vector<char> out(4 + sizeof entries);
    const uint32_t version = 2;
    std::memcpy(out.data(), &version, 4);
    std::memcpy(out.data() + 4, entries, sizeof entries);
    return out;
}

std::string Xattr(const std::string& path, const char* name) {
    std::vector<char> buf(256);
    const ssize_t n = lgetxattr(path.c_str(), name, buf.data(), buf.size());
    return n < 0 ? std::string() : std::string(buf.data(), static_cast<size_t>(n));
}

// A move across file systems is a copy and an erase; the file that arrives
// keeps what mv keeps: owner and group (where allowed), the exact bits with
// no umask, access lists, user attributes and times.
TEST_F(MoveAcrossTest, AMovedFileKeepsWhatMvKeeps) {
    struct Case {
        const char* name;
        mode_t mode;
        bool otherOwner;  // root only: the file belongs to another user
        bool acl;
        bool userXattr;
    };
    const Case cases[] = {
        {"mode 0666", 0666, false, false, false},   {"mode 0777", 0777, false, false, false},
        {"another owner", 0640, true, false, false}, {"an access list", 0644, false, true, false},
        {"a user attribute", 0600, false, false, true},
    };
    for (bool over : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (over ? ", over an old file" : ""));
            if (c.otherOwner && geteuid() != 0) continue;  // only root gives a file away
            const std::string src = tmp / "src/f.dat", dst = tmp / "dst/f.dat";
            tmp.WriteFile("src/f.dat", "moved");
            if (over) tmp.WriteFile("dst/f.dat", "old");
            ASSERT_EQ(chmod(src.c_str(), c.mode), 0);
            if (c.otherOwner) {
                ASSERT_EQ(chown(src.c_str(), 65534, 65534), 0);
            }
            const std::vector<char> acl = SmallAcl();
            if (c.acl && setxattr(src.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
                GTEST_LOG_(INFO) << "no access lists here";
                continue;
            }
            if (c.userXattr) {
                ASSERT_EQ(setxattr(src.c_str(), "user.note", "kept", 4, 0), 0);
            }
            const struct timespec times[2] = {{1000, 0}, {1500000000, 250}};
            utimensat(AT_FDCWD, src.c_str(), times, 0);
            struct stat before {};
            ASSERT_EQ(stat(src.c_str(), &before), 0);
            const std::string aclBefore = Xattr(src, "system.posix_acl_access");

            Reread();
            ASSERT_TRUE(Highlight("f.dat"));
            dos.Faults().Reset();
            dos.Faults().FailNth(DosCall::Rename, 1, EXDEV);
            ui.answers.clear();
            if (over) ui.answers.push_back(OpAnswer::Yes);
            dialogs.destination = "C:\\DST";
            RenameMoveFiles(ctx, dialogs);
            EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
            ASSERT_FALSE(tmp.Exists("src/f.dat"));
            struct stat after {};
            ASSERT_EQ(stat(dst.c_str(), &after), 0);
            EXPECT_EQ(tmp.ReadFile("dst/f.dat"), "moved");
            EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
            EXPECT_EQ(after.st_uid, before.st_uid);
            EXPECT_EQ(after.st_gid, before.st_gid);
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
            EXPECT_EQ(Xattr(dst, "system.posix_acl_access"), aclBefore);
            if (c.userXattr) {
                EXPECT_EQ(Xattr(dst, "user.note"), "kept");
            }
            std::filesystem::remove(dst);
            ui.failures.clear();
        }
    }
}

// The content is written; only the times could not be set (the file is
// another user's): a copy that is done, with the times named once a run.
TEST_F(MoveAcrossTest, AnOverwriteWhoseTimesCannotBeSetIsDoneAndSaysSo) {
    for (const char* n : {"a.txt", "b.txt"}) {
        tmp.WriteFile(std::string("src/") + n, "new");
        tmp.WriteFile(std::string("dst/") + n, "old");
    }
    Reread();
    Select({"a.txt", "b.txt"});
    dos.Faults().FailFrom(DosCall::SetStamp, 1, EPERM);
    ui.answers = {OpAnswer::All};
    CopyFiles(ctx, dialogs);
    EXPECT_TRUE(ui.failures.empty()) << ui.failures.front();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"C:\\DST\\a.txt|was written, but its date and time|"
                                                    "could not be kept (Access denied)."});
    EXPECT_EQ(tmp.ReadFile("dst/a.txt"), "new");
    EXPECT_EQ(tmp.ReadFile("dst/b.txt"), "new");
    EXPECT_EQ(left.selectedCount, 0) << "both are done";
}

}  // namespace WYN_FILE_LOCAL
}  // namespace wyn
