// What a copy over an existing file keeps of that file (its owner, mode,
// extended attributes and other names, as cp keeps them), and the temporary
// files a killed copy leaves: only this program's own are swept away.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_fixture.h"
#include "platform/dos/dos_temp_names.h"
#include "platform/fd_io.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::CopyFixture;

struct CopyIdentityTest : CopyFixture, ::testing::Test {};
// One case's folders.
struct Scene : CopyFixture {};

// Each case prepares dst/a.txt (and whatever goes with it), the new content
// comes from src/a.txt (mode 0755), and the check looks at the result.
TEST_F(CopyIdentityTest, AnOverwrittenFileKeepsWhatMakesItThatFile) {
    struct Case {
        const char* name;
        std::function<bool(Scene&)> prepare;  // false: not possible here, skipped
        std::function<void(Scene&, const struct stat& before)> check;
    };
    const auto path = [](Scene& t, const char* rel) { return t.tmp / rel; };
    const Case cases[] = {
        {"its own permission bits, not the source's",
         [&](Scene& t) { return chmod(path(t, "dst/a.txt").c_str(), 0640) == 0; },
         [](Scene& t, const struct stat&) { EXPECT_EQ(t.Stat("dst/a.txt").st_mode & 07777, 0640u); }},
        {"a 0600 file of another user stays that user's (root only)",
         [&](Scene& t) {
             return geteuid() == 0 && chown(path(t, "dst/a.txt").c_str(), 4321, 4321) == 0 &&
                    chmod(path(t, "dst/a.txt").c_str(), 0600) == 0;
         },
         [](Scene& t, const struct stat&) {
             const struct stat st = t.Stat("dst/a.txt");
             EXPECT_EQ(st.st_uid, 4321u);
             EXPECT_EQ(st.st_gid, 4321u);
             EXPECT_EQ(st.st_mode & 07777, 0600u);
         }},
        {"a second hard link sees the new content: one file, written in place",
         [&](Scene& t) {
             t.tmp.MakeDir("other");
             return link(path(t, "dst/a.txt").c_str(), path(t, "other/b.txt").c_str()) == 0;
         },
         [](Scene& t, const struct stat& before) {
             EXPECT_EQ(t.tmp.ReadFile("other/b.txt"), "new content, longer than the old");
             const struct stat st = t.Stat("dst/a.txt");
             EXPECT_EQ(st.st_ino, before.st_ino);
             EXPECT_EQ(st.st_nlink, 2u);
         }},
        {"a symbolic link stays a link and its file gets the content",
         [&](Scene& t) {
             t.tmp.MakeDir("other");
             t.tmp.WriteFile("other/real.txt", "old");
             return unlink(path(t, "dst/a.txt").c_str()) == 0 &&
                    symlink("../other/real.txt", path(t, "dst/a.txt").c_str()) == 0;
         },
         [](Scene& t, const struct stat&) {
             EXPECT_TRUE(S_ISLNK(t.Stat("dst/a.txt").st_mode));
             EXPECT_EQ(t.tmp.ReadFile("other/real.txt"), "new content, longer than the old");
         }},
        {"its extended attributes",
         [&](Scene& t) { return setxattr(path(t, "dst/a.txt").c_str(), "user.origin", "mine", 4, 0) == 0; },
         [&](Scene& t, const struct stat&) {
             char buf[16] = {};
             EXPECT_EQ(getxattr(path(t, "dst/a.txt").c_str(), "user.origin", buf, sizeof buf), 4);
             EXPECT_STREQ(buf, "mine");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene t;
        t.tmp.WriteFile("src/a.txt", "new content, longer than the old");
        chmod((t.tmp / "src/a.txt").c_str(), 0755);
        t.tmp.WriteFile("dst/a.txt", "old");
        if (!c.prepare(t)) {
            std::printf("  (skipped here: %s)\n", c.name);
            continue;
        }
        const struct stat before = t.Stat("dst/a.txt");
        t.Reread();
        ASSERT_TRUE(t.Highlight("a.txt"));
        t.ui.answers = {OpAnswer::Yes};
        CopyFiles(t.ctx, t.dialogs);
        EXPECT_TRUE(t.ui.messages.empty()) << (t.ui.messages.empty() ? "" : t.ui.messages[0]);
        EXPECT_EQ(t.tmp.ReadFile("dst/a.txt"), "new content, longer than the old");
        EXPECT_EQ(t.Names("dst"), std::vector<std::string>{"a.txt"}) << "no temporary file left";
        c.check(t, before);
    }
}

// A file written in place whose new content cannot be placed keeps its old one.
TEST_F(CopyIdentityTest, AFailedInPlaceWriteLeavesTheOldContentOfEveryName) {
    tmp.WriteFile("src/a.txt", std::string(64 * 1024, 'n'));
    tmp.WriteFile("dst/a.txt", "old");
    tmp.MakeDir("other");
    ASSERT_EQ(link((tmp / "dst/a.txt").c_str(), (tmp / "other/b.txt").c_str()), 0);
    Reread();
    ASSERT_TRUE(Highlight("a.txt"));
    ui.answers = {OpAnswer::Yes};
    dos.Faults().FailNth(DosCall::Write, 2, ENOSPC);  // the in-place write, after the content was made whole
    CopyFiles(ctx, dialogs);
    EXPECT_TRUE(dos.Faults().Fired());
    EXPECT_EQ(ui.failures.size(), 1u);
    EXPECT_EQ(tmp.ReadFile("other/b.txt"), "old");
    EXPECT_EQ(tmp.ReadFile("dst/a.txt"), "old");
    EXPECT_EQ(Names("dst"), std::vector<std::string>{"a.txt"});
}

// What a killed copy left is swept when the next copy writes into that
// directory: only this program's own temporary files, known by the mark they
// carry, nothing a user made (whatever its name and mode) nor a copy still
// running is writing.
TEST_F(CopyIdentityTest, OnlyOwnStaleTemporaryFilesAreSwept) {
    struct Leftover {
        const char* name;
        mode_t mode;
        bool ours;
        bool directory = false;
        bool stays;
    };
    const Leftover leftovers[] = {
        {"~WC1A2B3.TMP", 0600, true, false, false},   // a killed copy's
        {"~WC2B3C4.TMP", 0644, true, false, false},   // a killed move's, which had its final mode
        {"~WC12345.TMP", 0600, false, false, true},   // a user's, of our name and mode
        {"~WE00F0F.TMP", 0600, false, false, true},   // a user's
        {"~WC44444.TMP", 0644, false, false, true},
        {"~WC1234.TMP", 0600, true, false, true},     // not our pattern
        {"~wc1a2b3.tmp", 0600, true, false, true},
        {"~WCABCDE.TMP", 0700, false, true, true},    // a directory
        {"~WC99999.TMP", 0600, true, false, true},    // locked below: a copy that is still running
    };
    for (const Leftover& l : leftovers) {
        const std::string p = tmp / (std::string("dst/") + l.name);
        if (l.directory) {
            ASSERT_EQ(mkdir(p.c_str(), l.mode), 0);
        } else {
            tmp.WriteFile(std::string("dst/") + l.name, "partial");
            ASSERT_EQ(chmod(p.c_str(), l.mode), 0);
            if (l.ours) {
                const UniqueFd fd(open(p.c_str(), O_RDONLY | O_CLOEXEC));
                ASSERT_TRUE(ClaimDosTempFile(fd.Get()));
            }
        }
    }
    const int running = open((tmp / "dst/~WC99999.TMP").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(running, 0);
    ASSERT_EQ(flock(running, LOCK_EX), 0);
    // A leftover made by a hard link is someone's second name for a file.
    tmp.WriteFile("src/a.txt", "a");
    tmp.WriteFile("keep.txt", "k");
    ASSERT_EQ(link((tmp / "keep.txt").c_str(), (tmp / "dst/~WC77777.TMP").c_str()), 0);
    ASSERT_EQ(chmod((tmp / "keep.txt").c_str(), 0600), 0);
    Reread();
    ASSERT_TRUE(Highlight("a.txt"));
    CopyFiles(ctx, dialogs);
    close(running);
    std::vector<std::string> expected{"a.txt", "~WC77777.TMP"};
    for (const Leftover& l : leftovers)
        if (l.stays) expected.push_back(l.name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names("dst"), expected);
    EXPECT_EQ(tmp.ReadFile("dst/~WC12345.TMP"), "partial");
    EXPECT_TRUE(ui.messages.empty()) << testing::PrintToString(ui.messages);
}

// F6 to a name that is the file's own entry - its 8.3 alias, its own
// directory, the same directory reached through another drive letter - is
// nothing to do: the file keeps its name, and nothing is said.
TEST_F(CopyIdentityTest, RenamingAFileToItsOwnEntryDoesNothing) {
    tmp.WriteFile("src/longfilename.txt", "mine");
    tmp.WriteFile("src/a.txt", "a");
    Dos twoLetters{{{'C', tmp.path()}, {'S', tmp / "src"}}, tmp.path()};
    const struct {
        const char* name;
        const char* highlighted;
        const char* destination;
        bool otherLetter;
    } cases[] = {
        {"its alias", "longfi~1.txt", "C:\\SRC\\LONGFI~1.TXT", false},
        {"its alias in other letters", "longfi~1.txt", "longfi~1.txt", false},
        {"its own directory", "longfi~1.txt", "C:\\SRC", false},
        {"another drive letter", "a.txt", "S:\\a.txt", true},
        {"another drive letter's directory", "longfi~1.txt", "S:\\", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpContext other{twoLetters, config, session, left, right, abortRequested, ui};
        OpContext& use = c.otherLetter ? other : ctx;
        Reread();
        ASSERT_TRUE(Highlight(c.highlighted));
        dialogs.destination = c.destination;
        RenameMoveFiles(use, dialogs);
        EXPECT_TRUE(ui.messages.empty()) << ui.messages[0];
        EXPECT_EQ(Names("src"), (std::vector<std::string>{"a.txt", "longfilename.txt"}));
        ui.messages.clear();
    }
}

}  // namespace
}  // namespace wyn
