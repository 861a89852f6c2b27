/*
 * Checks the DOS layer's pure conversions: host errno values to DOS codes, Unix times to packed
 * DOS date and time stamps and back, path expansion against each drive's current directory,
 * splitting a path at its last backslash, and the cause text for a descriptor-limit error. Each
 * table is checked row by row, with the input printed when a row fails. Expected times are built
 * with Local, so they follow the time zone of the test run. The limit test lowers the process's
 * open-file limit and puts it back before checking.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <functional>
#include <map>

#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(DosCodes, ErrnoTable) {
    // Several errno values share one DOS code, and 0 maps to kDosOk.
    const std::pair<int, DosCode> table[] = {
        {0, kDosOk},
        {ENOENT, kDosFileNotFound},
        {ENOTDIR, kDosPathNotFound},
        {ENAMETOOLONG, kDosPathNotFound},
        {EMFILE, kDosTooManyOpenFiles},
        {EACCES, kDosAccessDenied},
        {EPERM, kDosAccessDenied},
        {EISDIR, kDosAccessDenied},
        {ENOTEMPTY, kDosAccessDenied},
        {EBADF, kDosInvalidHandle},
        {ENOMEM, kDosInsufficientMemory},
        {ENOEXEC, kDosBadFormat},
        {EXDEV, kDosNotSameDevice},
        {EROFS, kDosWriteProtected},
        {EAGAIN, kDosLockViolation},
        {ENOSPC, kDosDiskWriteError},
        {EDQUOT, kDosDiskWriteError},
        {EIO, kDosNotReady},
        {EPROTO, kDosGeneralFailure},
    };
    for (const auto& [err, code] : table) EXPECT_EQ(DosCodeFromErrno(err), code) << "errno " << err;
}

// Returns the Unix time of a local wall-clock time. tm_isdst of -1 lets mktime decide whether
// daylight saving applies, so the expected stamps hold in any zone.
int64_t Local(int y, int mo, int d, int h, int mi, int s) {
    struct tm t {};
    t.tm_year = y - 1900;
    t.tm_mon = mo - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    t.tm_isdst = -1;
    return mktime(&t);
}

// The FAT layout is used: date is (year-1980)<<9 | month<<5 | day, and time is hour<<11 |
// minute<<5 | second/2.
TEST(DosStampPacking, PacksLocalTimeAtTwoSecondsAndClamps) {
    struct Case {
        int64_t unix;
        uint16_t date, time;
    };
    // For 13:45:31, the seconds field is 31/2 = 15, the same as for :30. Any time before
    // 1980-01-01, including Unix 0, packs to 0x21 (1980-01-01 00:00). Times after 2107-12-31
    // 23:59:58 pack to the largest stamp, year field 127.
    const Case cases[] = {
        {Local(2024, 5, 17, 13, 45, 31), (44 << 9) | (5 << 5) | 17, (13 << 11) | (45 << 5) | 15},
        {Local(2024, 5, 17, 13, 45, 30), (44 << 9) | (5 << 5) | 17, (13 << 11) | (45 << 5) | 15},
        {Local(1980, 1, 1, 0, 0, 0), 0x21, 0},
        {Local(1979, 12, 31, 23, 59, 59), 0x21, 0},
        {0, 0x21, 0},
        {Local(2107, 12, 31, 23, 59, 58), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
        {Local(2150, 6, 1, 12, 0, 0), (127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29},
    };
    for (const Case& c : cases) {
        const DosStamp s = DosStampFromUnix(c.unix);
        EXPECT_EQ(s.date, c.date) << c.unix;
        EXPECT_EQ(s.time, c.time) << c.unix;
    }
    // The date is 44<<9 for 2024, then month 2 and day 29. The time field 29 stands for 58
    // seconds, so the round trip on the next lines is exact.
    const DosStamp s{(44 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29};  // 2024-02-29 23:59:58
    EXPECT_EQ(UnixFromDosStamp(s), Local(2024, 2, 29, 23, 59, 58));
    EXPECT_EQ(DosStampFromUnix(UnixFromDosStamp(s)), s);
    // Out-of-range fields read from outside are clamped, not trusted.
    EXPECT_EQ(UnixFromDosStamp(DosStamp{(10 << 9) | (0 << 5) | 0, 0xFFFF}), Local(1990, 1, 1, 23, 59, 58));
}

TEST(DosPathExpansion, FollowsDosRules) {
    // Drive D is at its root. A drive missing from the map, such as E, gets an empty directory
    // from dirOf and so also starts at its root.
    const std::map<char, std::string> cwd = {{'C', "DOC\\SUB"}, {'D', ""}};
    auto dirOf = [&](char d) {
        const auto it = cwd.find(d);
        return it == cwd.end() ? std::string() : it->second;
    };
    // Directory parts come out in capitals and the final name keeps its case. For example,
    // "..\\x.txt" from C:\DOC\SUB gives C:\DOC\x.txt. Forward slashes count as separators, and
    // ".." never climbs above the root.
    const std::pair<const char*, const char*> cases[] = {
        {"", "C:\\DOC\\SUB"},
        {".", "C:\\DOC\\SUB"},
        {"file.txt", "C:\\DOC\\SUB\\file.txt"},
        {"..\\x.txt", "C:\\DOC\\x.txt"},
        {"..", "C:\\DOC"},
        {"\\a\\b", "C:\\A\\b"},
        {"d:x", "D:\\x"},
        {"d:", "D:\\"},
        {"e:rel\\y", "E:\\REL\\y"},
        {"c:/a/./b/../c", "C:\\A\\c"},
        {"..\\..\\..\\..", "C:\\"},
        {"a\\\\b\\", "C:\\DOC\\SUB\\A\\b"},
        {"\\", "C:\\"},
        {"C:\\Mixed\\Case.Txt", "C:\\MIXED\\Case.Txt"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ExpandDosPath(in, 'C', dirOf), out) << in;
}

TEST(DosPath, DirOfAndNameOfSplitAtTheLastBackslash) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
    // The directory part keeps its trailing backslash. A path with no backslash has an empty
    // directory part.
    const Case cases[] = {
        {"C:\\DOC\\A.TXT", "C:\\DOC\\", "A.TXT"},
        {"C:\\A.TXT", "C:\\", "A.TXT"},
        {"C:\\DOC\\", "C:\\DOC\\", ""},
        {"A.TXT", "", "A.TXT"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirOf(c.path), c.dir) << c.path;
        EXPECT_EQ(NameOf(c.path), c.name) << c.path;
    }
}

// Out of descriptors, a message names the limit the user set; other codes need no cause.
TEST(DosCodes, LimitCauseNamesTheDescriptorLimit) {
    struct rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
    struct rlimit lower = before;
    // The soft limit is only ever lowered, never raised past its value, so setrlimit needs no
    // privilege.
    lower.rlim_cur = std::min<rlim_t>(before.rlim_cur, 900);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lower), 0);
    const std::string cause = LimitCause(kDosTooManyOpenFiles);
    // The old limit is put back before anything is compared, so a failed expectation cannot leave
    // the lowered limit in force for later tests.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &before), 0);
    EXPECT_EQ(cause, "Too many open files (ulimit -n is " + std::to_string(lower.rlim_cur) + ").");
    EXPECT_LE(cause.size(), 48u) << "one line of a message box";
    EXPECT_EQ(LimitCause(kDosFileNotFound), "");
    EXPECT_EQ(LimitCause(kDosOk), "");
}

}  // namespace
}  // namespace wyn
