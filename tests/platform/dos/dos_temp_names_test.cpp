// The private names the DOS layer hands out and the sweep of what a killed run
// left under them: only our own, stale, unused files of the kind their name
// says go; originals set aside are handed back for their job to judge.
#include "platform/dos/dos_temp_names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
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
    for (DosTempKind kind : {DosTempKind::Content, DosTempKind::Link, DosTempKind::CryptCopy, DosTempKind::CryptOriginal}) {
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
    for (const char* other : {"~WC1234.TMP", "~wc1a2b3.tmp", "~WCabcde.TMP", "~WC1A2B3.TMPX", "$WX12345.$_$",
                              "$WC12345.TMP", "~W112345.TMP", "WC12345.$_$"})
        EXPECT_FALSE(DosTempKindOf(other)) << other;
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
TEST_F(DosTempSweepTest, OnlyOurOwnStaleUnusedFilesOfTheRightKindGo) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const std::string& path)> make;
        int startsAfter;  // seconds from the leftover's making to the sweeping operation's start
        bool goes;
        bool handedBack = false;
        bool rootOnly = false;
    };
    const auto file = [](mode_t mode) {
        return [mode](const std::string& p) {
            const UniqueFd fd(open(p.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, mode));
            ASSERT_TRUE(fd.Valid());
            ASSERT_EQ(fchmod(fd.Get(), mode), 0);
            ASSERT_EQ(write(fd.Get(), "partial", 7), 7);
        };
    };
    const auto link = [](const std::string& p) { ASSERT_EQ(symlink("somewhere", p.c_str()), 0); };
    const Case cases[] = {
        {"a killed copy's new content", "~WC1A2B3.TMP", file(0600), 1, true},
        {"an older run's save", "~WE00F0F.TMP", file(0600), 1, true},
        {"a killed encryption's copy", "$WC0A0B0.$_$", file(0600), 1, true},
        {"a link being made", "~WL00001.TMP", link, 120, true},
        {"a link made within the minute", "~WL00002.TMP", link, 30, false},
        {"a file under a link's name", "~WL00003.TMP", file(0600), 120, false},
        {"a link under a file's name", "~WC00004.TMP", link, 120, false},
        {"not a mode we write under", "~WC44444.TMP", file(0644), 1, false},
        {"made after the operation began", "~WC55555.TMP", file(0600), -5, false},
        {"lowercase", "~wc1a2b3.tmp", file(0600), 1, false},
        {"too short", "~WC1234.TMP", file(0600), 1, false},
        {"a directory", "~WCABCDE.TMP", [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, 1, false},
        {"a copy that took the user's mode", "$WC0C0C0.$_$", file(0644), 1, false, true},
        {"an original set aside", "$WO12345.$_$", file(0644), 1, false, true},
        {"another user's", "~WC0FFFF.TMP",
         [&](const std::string& p) {
             file(0600)(p);
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         1, false, false, true},
        {"another user's original", "$WO0FFFF.$_$",
         [&](const std::string& p) {
             file(0644)(p);
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         1, false, false, true},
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
        if (!c.goes) expected.insert(c.name);
        EXPECT_EQ(HostNames(tmp / sub), expected);
        EXPECT_EQ(r.removed, c.goes ? 1 : 0);
        ASSERT_EQ(r.setAside.size(), c.handedBack ? 1u : 0u);
        if (c.handedBack) {
            EXPECT_EQ(r.setAside[0].hostName, c.name);
        }
    }
}

// A file still being written - locked by a running writer - or one with a
// second name (someone's hard link) is never taken, whatever it is called.
TEST_F(DosTempSweepTest, LockedAndHardLinkedLeftoversStay) {
    for (const char* name : {"~WC99999.TMP", "$WC99999.$_$", "$WO99999.$_$"}) {
        SCOPED_TRACE(name);
        File(name, 0600);
        const UniqueFd running(open((tmp / name).c_str(), O_RDWR | O_CLOEXEC));
        ASSERT_EQ(flock(running.Get(), LOCK_EX), 0);
        const DosSweepResult r = SweepOwnTemporaries(dos, dir, Now(1));
        EXPECT_EQ(r.removed, 0);
        EXPECT_TRUE(r.setAside.empty());
        EXPECT_TRUE(HostNames(dir).contains(name));
        ASSERT_EQ(unlink((tmp / name).c_str()), 0);
    }
    File("keep.txt", 0600);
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
    File("~WC1A2B3.TMP", 0600);
    File("$WC1A2B3.$_$", 0600);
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
