// Rewriting a whole file: what it keeps of the old one, and what a failure leaves.
#include "platform/dos/dos_safe_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include "platform/dos/dos.h"
#include "platform/dos/dos_dir_cache.h"
#include "platform/dos/dos_temp_names.h"
#include "support/file_size_limit.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

class SafeWrite : public ::testing::Test {
protected:
    TempDir tmp;
    Dos dos{{{'C', tmp.path()}}, tmp.path()};
    struct stat Stat(std::string_view rel) const {
        struct stat st {};
        EXPECT_EQ(lstat((tmp / rel).c_str(), &st), 0) << rel;
        return st;
    }
    std::set<std::string> Names() const { return tmp.Names(); }
};

TEST_F(SafeWrite, KeepsModeAttributesAndExtendedAttributes) {
    tmp.WriteFile("notes.txt", "old");
    chmod((tmp / "notes.txt").c_str(), 0640);
    const bool xattrs = setxattr((tmp / "notes.txt").c_str(), "user.comment", "kept", 4, 0) == 0;
    ASSERT_EQ(dos.SetAttr("notes.txt", kAttrHidden | kAttrSystem), kDosOk);
    const ino_t before = Stat("notes.txt").st_ino;

    ASSERT_EQ(WriteWholeFile(dos, "notes.txt", "brand new content"), kDosOk);
    EXPECT_EQ(tmp.ReadFile("notes.txt"), "brand new content");
    const struct stat st = Stat("notes.txt");
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(st.st_ino, before);  // a new file took the name
    if (xattrs) {
        char buf[16];
        const ssize_t n = getxattr((tmp / "notes.txt").c_str(), "user.comment", buf, sizeof buf);
        EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "kept");
        uint8_t attr = 0;
        ASSERT_EQ(dos.GetAttr("notes.txt", attr), kDosOk);
        EXPECT_EQ(attr, kAttrHidden | kAttrSystem | kAttrArchive);
    }
    EXPECT_EQ(Names(), std::set<std::string>{"notes.txt"});
}

TEST_F(SafeWrite, HardLinksAndSymbolicLinksKeepPointingAtTheContent) {
    tmp.WriteFile("a.txt", "shared");
    ASSERT_EQ(link((tmp / "a.txt").c_str(), (tmp / "b.txt").c_str()), 0);
    ASSERT_EQ(WriteWholeFile(dos, "a.txt", "changed through a, and longer"), kDosOk);
    EXPECT_EQ(tmp.ReadFile("b.txt"), "changed through a, and longer");
    EXPECT_EQ(Stat("a.txt").st_nlink, 2u);
    ASSERT_EQ(WriteWholeFile(dos, "b.txt", "short"), kDosOk);
    EXPECT_EQ(tmp.ReadFile("a.txt"), "short");

    tmp.WriteFile("target.txt", "target");
    ASSERT_EQ(symlink("target.txt", (tmp / "link.txt").c_str()), 0);
    ASSERT_EQ(WriteWholeFile(dos, "link.txt", "through the link"), kDosOk);
    EXPECT_TRUE(S_ISLNK(Stat("link.txt").st_mode));
    EXPECT_EQ(tmp.ReadFile("target.txt"), "through the link");
    EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt", "link.txt", "target.txt"}));
}

TEST_F(SafeWrite, NewFilesAndReadOnlyFiles) {
    ASSERT_EQ(WriteWholeFile(dos, "fresh.txt", "hello"), kDosOk);
    EXPECT_EQ(tmp.ReadFile("fresh.txt"), "hello");

    tmp.WriteFile("ro.txt", "keep me");
    ASSERT_EQ(dos.SetAttr("ro.txt", kAttrReadOnly), kDosOk);
    EXPECT_EQ(WriteWholeFile(dos, "ro.txt", "lost"), kDosAccessDenied);
    EXPECT_EQ(tmp.ReadFile("ro.txt"), "keep me");
    EXPECT_EQ(WriteWholeFile(dos, "NOSUCH\\x.txt", "x"), kDosPathNotFound);
}

TEST_F(SafeWrite, AFullDiskLeavesTheOldContent) {
    const std::string old(64, 'o');
    const std::string big(4096, 'n');
    tmp.WriteFile("plain.txt", old);
    tmp.WriteFile("linked.txt", old);
    ASSERT_EQ(link((tmp / "linked.txt").c_str(), (tmp / "other.txt").c_str()), 0);
    DosCode plainRc = kDosOk, linkedRc = kDosOk;
    {
        test::FileSizeLimit limit(1024);  // writes past it fail as on a full disk
        plainRc = WriteWholeFile(dos, "plain.txt", big);
        linkedRc = WriteWholeFile(dos, "linked.txt", big);
    }
    EXPECT_EQ(plainRc, kDosDiskWriteError);
    EXPECT_EQ(linkedRc, kDosDiskWriteError);
    EXPECT_EQ(tmp.ReadFile("plain.txt"), old);
    EXPECT_EQ(tmp.ReadFile("linked.txt"), old);
    EXPECT_EQ(Names(), (std::set<std::string>{"linked.txt", "other.txt", "plain.txt"}));
}

// A writer killed before its content is complete - replacing a file, or
// making a new one - leaves the old file as it was and, where the file system
// makes unnamed files, no file of its own at all.
TEST_F(SafeWrite, AKilledWriterLeavesNothingOfItsOwn) {
    if (const int probe = open(tmp.path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600); probe >= 0) {
        close(probe);
    } else {
        GTEST_SKIP() << "this file system makes no unnamed files";
    }
    tmp.WriteFile("old.txt", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFile replacing, fresh;
        if (replacing.Open(dos, "old.txt", {}) != kDosOk || fresh.Open(dos, "new.txt", {}) != kDosOk) _exit(1);
        if (replacing.Write("new content", 11) != kDosOk || fresh.Write("new", 3) != kDosOk) _exit(1);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed before the kill";
    EXPECT_EQ(Names(), std::set<std::string>{"old.txt"});
    EXPECT_EQ(tmp.ReadFile("old.txt"), "old");
}

// A file that other names share is rewritten in place: a failure at any step
// leaves every name the old content or the new, whole, and nothing of ours.
TEST_F(SafeWrite, AFailedRewriteInPlaceIsUndone) {
    const std::string old(300000, 'o');
    const std::string fresh = std::string(200000, 'n') + "end";
    for (const DosCall call : {DosCall::Open, DosCall::Write, DosCall::Flush, DosCall::Close, DosCall::SetAttr}) {
        for (int nth = 1;; ++nth) {
            tmp.WriteFile("a.txt", old);
            unlink((tmp / "b.txt").c_str());
            ASSERT_EQ(link((tmp / "a.txt").c_str(), (tmp / "b.txt").c_str()), 0);
            dos.Faults().FailNth(call, nth, EIO);
            const DosCode rc = WriteWholeFile(dos, "a.txt", fresh);
            const bool fired = dos.Faults().Fired();
            dos.Faults().Reset();
            const std::string now = tmp.ReadFile("b.txt");
            EXPECT_TRUE(now == old || now == fresh) << static_cast<int>(call) << " #" << nth << ": a cut version";
            if (rc != kDosOk) {
                EXPECT_EQ(now, old) << static_cast<int>(call) << " #" << nth;
            }
            EXPECT_EQ(Names(), (std::set<std::string>{"a.txt", "b.txt"})) << static_cast<int>(call) << " #" << nth;
            if (!fired) break;
        }
    }
}

// A writer killed while it rewrites a shared file in place leaves the old
// content beside it; the next run's sweep makes every name whole again - or,
// where something else wrote to the file since, keeps both and names them.
TEST_F(SafeWrite, AKilledRewriteInPlaceIsSettledByTheNextSweep) {
    const std::string old = std::string(100000, 'o') + "old end";
    const std::string fresh = std::string(150000, 'n') + "new end";
    struct Case {
        const char* name;
        std::string leftAfterKill;  // what the file holds when the sweep finds it
        std::string afterSweep;
        bool named;                 // the keep is named to the user, not removed
    };
    const Case cases[] = {
        {"cut half-way", fresh.substr(0, 60000) + old.substr(60000), old, false},
        {"cut with the room claimed", fresh.substr(0, 60000) + old.substr(60000) + std::string(fresh.size() - old.size(), '\0'), old, false},
        {"whole new", fresh, fresh, false},
        {"nothing written yet", old, old, false},
        {"appended to since", fresh + "a line", fresh + "a line", true},
        {"rewritten by another program", std::string(5000, 'x'), std::string(5000, 'x'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& n : Names()) unlink((tmp / n).c_str());
        tmp.WriteFile("a.txt", old);
        ASSERT_EQ(link((tmp / "a.txt").c_str(), (tmp / "b.txt").c_str()), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Killed once the content is written, before it is on the disk.
            dos.Faults().BeforeNth(DosCall::Flush, 2, [] { raise(SIGKILL); });
            IgnoreError(WriteWholeFile(dos, "a.txt", fresh));
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not killed during its rewrite";
        ASSERT_EQ(Names().size(), 3u);
        tmp.WriteFile("b.txt", c.leftAfterKill);  // through the shared inode
        dos.NameCache().Forget(tmp.path());
        struct timespec later {};
        clock_gettime(CLOCK_REALTIME, &later);
        later.tv_sec += 1;
        const DosSweepResult swept = SweepOwnTemporaries(dos, tmp.path(), later);
        EXPECT_EQ(tmp.ReadFile("a.txt"), c.afterSweep);
        EXPECT_EQ(Stat("a.txt").st_nlink, 2u);
        EXPECT_EQ(swept.unproven.size(), c.named ? 1u : 0u);
        EXPECT_EQ(Names().size(), c.named ? 3u : 2u);
    }
}

}  // namespace
}  // namespace wyn
