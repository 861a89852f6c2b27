// The private names the DOS layer hands out and the sweep of what a killed run
// left under them: only files carrying our mark, stale and unused, go; a user's
// file of the same name, mode and age stays; originals set aside are handed
// back for their job to judge.
#include "platform/dos/dos_temp_names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/fd_io.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::TempDir;

struct timespec Now(int offsetSeconds) {
    struct timespec t {};
    clock_gettime(CLOCK_REALTIME, &t);
    t.tv_sec += offsetSeconds;
    return t;
}

std::set<std::string> HostNames(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

TEST(DosTempNames, NamesOfEachKindAreValidDosNamesAndKnownAgain) {
    for (DosTempKind kind : {DosTempKind::Content, DosTempKind::Link, DosTempKind::CryptCopy, DosTempKind::CryptOriginal,
                             DosTempKind::Rewrite}) {
        std::set<std::string> seen;
        std::string name;
        int calls = 0;
        // Taken names are passed over until one is free.
        const DosCode rc = MakeDosTempName(kind, [&](const std::string& n) -> DosCode {
            seen.insert(n);
            return ++calls < 3 ? kDosFileExists : kDosOk;
        }, name);
        EXPECT_EQ(rc, kDosOk);
        EXPECT_EQ(seen.size(), 3u);
        EXPECT_TRUE(IsValidDosName(name)) << name;
        EXPECT_EQ(DosTempKindOf(name), kind) << name;
    }
    std::string name;
    int calls = 0;
    EXPECT_EQ(MakeDosTempName(DosTempKind::Content, [&](const std::string&) -> DosCode { return ++calls, kDosFileExists; }, name),
              kDosFileExists);
    EXPECT_EQ(calls, 64);
    EXPECT_EQ(MakeDosTempName(DosTempKind::Content, [](const std::string&) -> DosCode { return kDosAccessDenied; }, name),
              kDosAccessDenied);
    for (const char* other : {"~WC1234.TMP", "~wc1a2b3.tmp", "~WCabcde.TMP", "~WC1A2B3.TMPX", "$WX12345.$_$", "~WE12345.TMP",
                              "$WC12345.TMP", "~W112345.TMP", "WC12345.$_$"})
        EXPECT_FALSE(DosTempKindOf(other)) << other;
}

// A file as a killed run of ours leaves it: made, claimed as ours, written,
// and no longer held by anyone.
void Leftover(const std::string& p, mode_t mode) {
    const UniqueFd fd(open(p.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd.Valid());
    ASSERT_TRUE(ClaimDosTempFile(fd.Get()));
    ASSERT_EQ(write(fd.Get(), "partial", 7), 7);
    ASSERT_EQ(fchmod(fd.Get(), mode), 0);
}

// A user's own file: the same bytes and mode, but no mark of ours.
void UserFile(const std::string& p, mode_t mode) {
    const UniqueFd fd(open(p.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
    ASSERT_TRUE(fd.Valid());
    ASSERT_EQ(write(fd.Get(), "partial", 7), 7);
    ASSERT_EQ(fchmod(fd.Get(), mode), 0);
}

struct DosTempSweepTest : ::testing::Test {
    TempDir tmp;
    Dos dos{{{'C', tmp.path()}}, tmp.path()};
    std::string dir = tmp.path();

    void File(const std::string& name, mode_t mode, const std::string& bytes = "partial") {
        tmp.WriteFile(name, bytes);
        ASSERT_EQ(chmod((tmp / name).c_str(), mode), 0);
    }
};

// One leftover at a time, each in a directory of its own, swept with the
// operation's start some seconds after (or before) it was made.
TEST_F(DosTempSweepTest, OnlyOurOwnMarkedStaleUnusedFilesGo) {
    enum Fate { Goes, Stays, HandedBack, Named };
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const std::string& path)> make;
        int startsAfter;  // seconds from the leftover's making to the sweeping operation's start
        Fate fate;
        bool rootOnly = false;
    };
    const auto ours = [](mode_t mode) { return [mode](const std::string& p) { Leftover(p, mode); }; };
    const auto link = [](const std::string& p) { ASSERT_EQ(symlink("somewhere", p.c_str()), 0); };
    const auto forged = [](const char* value) {
        return [value](const std::string& p) {
            UserFile(p, 0600);
            ASSERT_EQ(setxattr(p.c_str(), std::string(kDosTempMarkXattr).c_str(), value, strlen(value), 0), 0);
        };
    };
    const Case cases[] = {
        {"a killed copy's new content", "~WC1A2B3.TMP", ours(0600), 1, Goes},
        {"a killed move's content that had its final mode", "~WC2B3C4.TMP", ours(0644), 1, Goes},
        {"one made read-only before the kill", "~WC3C4D5.TMP", ours(0444), 1, Goes},
        {"a killed encryption's copy", "$WC0A0B0.$_$", ours(0600), 1, Goes},
        {"a killed encryption's copy with the user's mode", "$WC0C0C0.$_$", ours(0640), 1, Goes},
        {"a link being made", "~WL00001.TMP", link, 120, Named},
        {"a link made within the minute", "~WL00002.TMP", link, 30, Stays},
        {"a file under a link's name", "~WL00003.TMP", ours(0600), 120, Stays},
        {"a link under a file's name", "~WC00004.TMP", link, 120, Stays},
        {"made after the operation began", "~WC55555.TMP", ours(0600), -5, Stays},
        {"a letter we never write", "~WE00F0F.TMP", ours(0600), 1, Stays},
        {"lowercase", "~wc1a2b3.tmp", ours(0600), 1, Stays},
        {"too short", "~WC1234.TMP", ours(0600), 1, Stays},
        {"a directory", "~WCABCDE.TMP", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, 1, Stays},
        {"a mark someone else wrote", "~WC0D0D0.TMP", forged("WynFM private 1 not-a-token"), 1, Stays},
        {"an empty mark", "~WC0E0E0.TMP", forged(""), 1, Stays},
        {"an unmarked encryption copy: maybe the original", "$WC0F0F0.$_$", [](const std::string& p) { UserFile(p, 0600); },
         1, HandedBack},
        {"an original set aside", "$WO12345.$_$", [](const std::string& p) { UserFile(p, 0644); }, 1, HandedBack},
        {"another user's", "~WC0FFFF.TMP",
         [&](const std::string& p) {
             Leftover(p, 0600);
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         1, Stays, true},
        {"another user's original", "$WO0FFFF.$_$",
         [&](const std::string& p) {
             UserFile(p, 0644);
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         1, Stays, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootOnly && geteuid() != 0) {
            continue;
        }
        const std::string sub = "d" + std::to_string(n++);
        tmp.MakeDir(sub);
        c.make(tmp / (sub + "/" + c.name));
        tmp.WriteFile(sub + "/user.txt", "mine");
        const DosSweepResult r = SweepOwnTemporaries(dos, tmp / sub, Now(c.startsAfter), 16);
        std::set<std::string> expected{"user.txt"};
        if (c.fate != Goes) expected.insert(c.name);
        EXPECT_EQ(HostNames(tmp / sub), expected);
        EXPECT_EQ(r.removed, c.fate == Goes ? 1 : 0);
        EXPECT_EQ(r.unproven, c.fate == Named ? std::vector<std::string>{c.name} : std::vector<std::string>{});
        ASSERT_EQ(r.setAside.size(), c.fate == HandedBack ? 1u : 0u);
        if (c.fate == HandedBack) {
            EXPECT_EQ(r.setAside[0].hostName, c.name);
        }
    }
}

// Files of the user's that look like ours in every way a name, a mode, an
// owner and an age can - every pattern we ever wrote, never marked - are
// neither removed nor changed by a sweep, however stale they are.
TEST_F(DosTempSweepTest, LookAlikeUserFilesAreNeverTouched) {
    const char* names[] = {"~WC12345.TMP", "~WCABCDE.TMP", "~WX00000.TMP", "~WP0FF00.TMP", "~WL12345.TMP", "~WR12345.TMP",
                           "$WC12345.$_$", "$WCABCDE.$_$", "$WO12345.$_$"};
    const mode_t modes[] = {0600, 0644, 0400, 0700};
    const struct timespec old[2] = {{time(nullptr) - 86400 * 30, 0}, {time(nullptr) - 86400 * 30, 0}};
    for (const char* name : names)
        for (mode_t mode : modes) {
            SCOPED_TRACE(testing::Message() << name << " mode " << std::oct << mode);
            const std::string sub = "m" + std::to_string(mode);
            if (!std::filesystem::exists(tmp / sub)) tmp.MakeDir(sub);
            const std::string p = tmp / (sub + "/" + name);
            UserFile(p, mode);
            ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), old, 0), 0);
        }
    const std::string sub = "links";
    tmp.MakeDir(sub);
    ASSERT_EQ(symlink("elsewhere", (tmp / "links/~WC54321.TMP").c_str()), 0);
    for (const auto& d : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(d.path().string());
        const std::set<std::string> before = HostNames(d.path());
        const DosSweepResult r = SweepOwnTemporaries(dos, d.path(), Now(3600));
        EXPECT_EQ(r.removed, 0);
        EXPECT_EQ(HostNames(d.path()), before);
        for (const std::string& name : before) {
            struct stat st {};
            ASSERT_EQ(lstat((d.path() / name).c_str(), &st), 0);
            if (S_ISREG(st.st_mode)) {
                EXPECT_EQ(tmp.ReadFile(d.path().filename().string() + "/" + name), "partial") << name;
            }
        }
    }
}

// A file still being written - locked by a running writer - or one with a
// second name (someone's hard link) is never taken, whatever it is called.
TEST_F(DosTempSweepTest, LockedAndHardLinkedLeftoversStay) {
    for (const char* name : {"~WC99999.TMP", "$WC99999.$_$", "$WO99999.$_$"}) {
        SCOPED_TRACE(name);
        Leftover(tmp / name, 0600);
        const UniqueFd running(open((tmp / name).c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_EQ(flock(running.Get(), LOCK_EX), 0);
        const DosSweepResult r = SweepOwnTemporaries(dos, dir, Now(1));
        EXPECT_EQ(r.removed, 0);
        EXPECT_TRUE(r.setAside.empty());
        EXPECT_TRUE(r.unproven.empty());
        EXPECT_TRUE(HostNames(dir).contains(name));
        ASSERT_EQ(unlink((tmp / name).c_str()), 0);
    }
    Leftover(tmp / "keep.txt", 0600);
    for (const char* name : {"~WC77777.TMP", "$WC77777.$_$", "$WO77777.$_$"})
        ASSERT_EQ(link((tmp / "keep.txt").c_str(), (tmp / name).c_str()), 0);
    const DosSweepResult r = SweepOwnTemporaries(dos, dir, Now(1));
    EXPECT_EQ(r.removed, 0);
    EXPECT_TRUE(r.setAside.empty());
    EXPECT_EQ(HostNames(dir).size(), 4u);
}

// An original set aside comes back with its mark and the first bytes of both
// it and the file now holding its new version, for its job to judge.
TEST_F(DosTempSweepTest, AMarkedOriginalComesBackWithItsNewVersion) {
    File("Long report name.txt", 0644, "NEWVERSION-0123456789");
    File("$WO1A2B3.$_$", 0644, "original text");
    ASSERT_EQ(MarkSetAside(dos, "C:\\$WO1A2B3.$_$", DosAsideJob::Encrypt, "Long report name.txt"), kDosOk);
    File("$WO00000.$_$", 0644, "no mark");
    const DosSweepResult r = SweepOwnTemporaries(dos, dir, Now(1), 10);
    EXPECT_EQ(r.removed, 0);
    ASSERT_EQ(r.setAside.size(), 2u);
    const DosSetAside& unmarked = r.setAside[0].hostName == "$WO00000.$_$" ? r.setAside[0] : r.setAside[1];
    const DosSetAside& marked = r.setAside[0].hostName == "$WO1A2B3.$_$" ? r.setAside[0] : r.setAside[1];
    EXPECT_EQ(unmarked.job, DosAsideJob::Unknown);
    EXPECT_FALSE(unmarked.forIsFile);
    EXPECT_EQ(marked.job, DosAsideJob::Encrypt);
    EXPECT_EQ(marked.forHostName, "Long report name.txt");
    EXPECT_TRUE(marked.forIsFile);
    EXPECT_EQ(std::string(marked.head.begin(), marked.head.end()), "original t");
    EXPECT_EQ(std::string(marked.forHead.begin(), marked.forHead.end()), "NEWVERSION");
    EXPECT_EQ(marked.size, 13u);
    EXPECT_EQ(marked.forSize, 21u);
}

// The sweep reads the names from the layer's table of the directory: a table
// that is current costs no listing, and the removals keep it current.
TEST_F(DosTempSweepTest, TheSweepTakesItsNamesFromTheCurrentTable) {
    for (int i = 0; i < 200; ++i) tmp.WriteFile("file" + std::to_string(i) + ".txt", "x");
    Leftover(tmp / "~WC1A2B3.TMP", 0600);
    Leftover(tmp / "$WC1A2B3.$_$", 0600);
    const struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), old, 0), 0);
    DosDirEntry e;
    ASSERT_EQ(dos.GetEntry("C:\\~WC1A2B3.TMP", e), kDosOk);
    dos.Faults().Reset();
    EXPECT_EQ(SweepOwnTemporaries(dos, dir, Now(1)).removed, 2);
    EXPECT_EQ(dos.GetEntry("C:\\~WC1A2B3.TMP", e), kDosFileNotFound);
    EXPECT_EQ(dos.GetEntry("C:\\FILE7.TXT", e), kDosOk);
    EXPECT_EQ(dos.Faults().Listings(), 0);
}

}  // namespace
}  // namespace wyn
