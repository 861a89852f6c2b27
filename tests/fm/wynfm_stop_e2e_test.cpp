// SIGTERM, SIGHUP or SIGINT while a copy or an archiver runs stops it as Esc
// would: the half-made copy, the archiver's list file and its half-made archive
// are removed, the terminal is given back, and the program then ends by that
// signal (the shell sees 128 + the signal).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

namespace fs = std::filesystem;

bool Empty(const fs::path& dir) { return fs::is_empty(dir); }

// Whether a child of the process parentPid holds a file open in dir: the copy
// being made there may have no name until it is complete.
bool ChildWritesInto(const std::string& parentPid, const fs::path& dir) {
    const std::string prefix = dir.string() + "/";
    std::error_code ec;
    for (const auto& proc : fs::directory_iterator("/proc", ec)) {
        std::ifstream stat(proc.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the command may hold blanks, the parent follows its ")".
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid != parentPid) continue;
        for (const auto& fd : fs::directory_iterator(proc.path() / "fd", ec)) {
            const fs::path target = fs::read_symlink(fd.path(), ec);
            if (!ec && target.string().starts_with(prefix)) return true;
        }
    }
    return false;
}

// Polls until test holds, for up to ms.
template <typename Test>
bool WaitUntil(Test test, int ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!test()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(WynFmStop, ASignalDuringACopyRemovesTheHalfCopyAndEndsTheProgramByIt) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        test::TempDir dir;
        dir.MakeDir("src");
        dir.MakeDir("dst");
        // Sparse: nothing to write out here, and long enough to copy that the signal comes in the middle.
        dir.WriteFile("src/big.bin", "");
        fs::resize_file(fs::path(dir.path()) / "src" / "big.bin", 3ull << 30);
        test::TmuxSession tmux;
        const std::string command = "cd " + test::ShellQuoteForTest(dir.path() + "/src") + " && WYN='C:\\' WYNDRIVES=" +
                                    test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " " +
                                    TestBinaryDir() + "/wynfm; echo \"ended $?\"; sleep 60";
        ASSERT_TRUE(tmux.Start(command));
        std::string screen;
        ASSERT_TRUE(tmux.WaitFor("big.bin", &screen)) << screen;
        tmux.SendKeys("Home Down F5");
        ASSERT_TRUE(tmux.WaitFor("to:", &screen)) << screen;
        tmux.SendText("C:\\DST");
        tmux.SendKeys("Enter");
        const fs::path dst = fs::path(dir.path()) / "dst";
        std::string pid = tmux.Tmux("list-panes -a -F '#{pane_pid}'");
        ASSERT_TRUE(WaitUntil([&] { return ChildWritesInto(pid.substr(0, pid.find('\n')), dst); })) << tmux.Screen();
        ASSERT_EQ(std::system(("pkill -" + std::to_string(sig) + " -P " + pid).c_str()), 0);
        ASSERT_TRUE(tmux.WaitFor("ended " + std::to_string(128 + sig), &screen)) << screen;
        EXPECT_TRUE(Empty(dst)) << fs::directory_iterator(dst)->path();
        EXPECT_EQ(tmux.Tmux("display-message -p 'alt=#{alternate_on} mouse=#{mouse_any_flag}'"), "alt=0 mouse=0\n");
    }
}

TEST(WynFmStop, AHangUpDuringAnArchiverRunRemovesTheListFileAndTheHalfMadeArchive) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
    test::TempDir dir;
    dir.MakeDir("src");
    dir.MakeDir("dst");
    dir.MakeDir("run");
    fs::permissions(fs::path(dir.path()) / "run", fs::perms::owner_all, fs::perm_options::replace);
    // Data that does not compress, so that zip is still at work when the signal comes.
    ASSERT_EQ(std::system(("head -c 32000000 /dev/urandom > " + test::ShellQuoteForTest(dir.path() + "/src/data.bin"))
                              .c_str()),
              0);
    ASSERT_EQ(std::system(("cd " + test::ShellQuoteForTest(dir.path() + "/src") +
                           " && echo hi > hi.txt && zip -q ../dst/A.ZIP hi.txt && rm hi.txt")
                              .c_str()),
              0);
    const std::string before = dir.ReadFile("dst/A.ZIP");
    test::TmuxSession tmux;
    const std::string command = "cd " + test::ShellQuoteForTest(dir.path() + "/src") +
                                " && XDG_RUNTIME_DIR=" + test::ShellQuoteForTest(dir.path() + "/run") +
                                " WYN='C:\\' WYNDRIVES=" + test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " " +
                                TestBinaryDir() + "/wynfm; echo \"ended $?\"; sleep 60";
    ASSERT_TRUE(tmux.Start(command));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("data.bin", &screen)) << screen;
    // Selected files copied to a name that is no directory go into that archive.
    tmux.SendKeys("Home Down Insert F5");
    ASSERT_TRUE(tmux.WaitFor("to:", &screen)) << screen;
    tmux.SendText("C:\\DST\\A.ZIP");
    tmux.SendKeys("Enter");
    const fs::path dst = fs::path(dir.path()) / "dst", run = fs::path(dir.path()) / "run" / "wyn";
    const auto entries = [](const fs::path& d) {
        std::error_code ec;
        size_t n = 0;
        for (auto it = fs::directory_iterator(d, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
        return n;
    };
    // The list is written and zip has begun its new archive.
    ASSERT_TRUE(WaitUntil([&] { return entries(run) == 1 && entries(dst) == 2; })) << tmux.Screen();
    const std::string pid = tmux.Tmux("list-panes -a -F '#{pane_pid}'");
    ASSERT_EQ(std::system(("pkill -HUP -P " + pid).c_str()), 0);
    ASSERT_TRUE(tmux.WaitFor("ended " + std::to_string(128 + SIGHUP), &screen)) << screen;
    EXPECT_EQ(entries(run), 0u) << "the list file is left";
    EXPECT_EQ(entries(dst), 1u) << "zip's half-made archive is left";
    EXPECT_TRUE(dir.ReadFile("dst/A.ZIP") == before);
}

}  // namespace
}  // namespace wyn
