// WynFM gives the terminal back whole: after a signal it does not catch for a
// purpose of its own, after a write past the file-size limit, and with the modes
// a child program changed reset when it takes the screen back and when it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace {

std::string Binary() { return wyn::TestBinaryDir() + "/wynfm"; }

// The pane's terminal modes, as tmux keeps them.
std::string Modes(test::TmuxSession& tmux) {
    return tmux.Tmux(
        "display-message -p "
        "'alt=#{alternate_on} mouse=#{mouse_any_flag} keypad=#{keypad_flag} cursorkeys=#{keypad_cursor_flag} "
        "origin=#{origin_flag} region=#{scroll_region_upper}-#{scroll_region_lower}'");
}

// Starts WynFM in dir; the shell stays afterwards and reports how it ended and the tty's line mode.
void StartWynFm(test::TmuxSession& tmux, const test::TempDir& dir, const std::string& prefix = "") {
    const std::string command = "cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                                test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " " + prefix + Binary() +
                                "; echo \"ended $?\"; stty -a | grep -o -- '-\\?icanon'; sleep 60";
    ASSERT_TRUE(tmux.Start(command));
}

TEST(WynFmTerminalModes, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    for (int sig : {SIGUSR1, SIGALRM, SIGXCPU, SIGRTMIN + 2}) {
        SCOPED_TRACE(sig);
        test::TempDir dir;
        dir.WriteFile("alpha.txt", "x");
        test::TmuxSession tmux;
        StartWynFm(tmux, dir);
        std::string screen;
        ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
        const std::string pid = tmux.Tmux("list-panes -a -F '#{pane_pid}'");
        // The shell's child is WynFM.
        ASSERT_EQ(std::system(("pkill -" + std::to_string(sig) + " -P " + pid).c_str()), 0);
        ASSERT_TRUE(tmux.WaitFor("ended " + std::to_string(128 + sig), &screen)) << screen;
        ASSERT_TRUE(tmux.WaitFor("icanon", &screen)) << screen;
        EXPECT_EQ(screen.find("-icanon"), std::string::npos) << screen;
        EXPECT_EQ(Modes(tmux), "alt=0 mouse=0 keypad=0 cursorkeys=0 origin=0 region=0-24\n");
    }
}

TEST(WynFmTerminalModes, AFileSizeLimitIsAWriteErrorNotAnEnd) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (std::system("command -v prlimit >/dev/null 2>&1") != 0) GTEST_SKIP() << "prlimit is not installed";
    test::TempDir dir;
    dir.WriteFile("alpha.txt", "x");
    test::TmuxSession tmux;
    // No WYNFM.CFG: the first thing WynFM does is write one, which the limit stops.
    StartWynFm(tmux, dir, "prlimit --fsize=1000 ");
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("Message", &screen)) << screen;
    EXPECT_FALSE(dir.Exists("WYNFM.$$$"));
    EXPECT_FALSE(dir.Exists("WYNFM.CFG"));
    // The program goes on: the message is answered and the panels come.
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("ended 0", &screen)) << screen;
    EXPECT_FALSE(dir.Exists("WYNFM.$$$"));
}

TEST(WynFmTerminalModes, ModesAChildChangedAreResetOnReturnAndAtTheEnd) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir dir;
    dir.WriteFile("alpha.txt", "x");
    test::TmuxSession tmux;
    StartWynFm(tmux, dir);
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
    // A scroll region, cursor keys in application mode and the application keypad.
    tmux.SendText("printf '\\033[5;10r\\033[?1h\\033='");
    tmux.SendKeys("Enter");
    // Time for the command to run and the panels to come back.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    EXPECT_NE(screen.find("Are you sure?"), std::string::npos) << screen;
    EXPECT_EQ(Modes(tmux), "alt=1 mouse=1 keypad=0 cursorkeys=0 origin=0 region=0-24\n");
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("ended 0", &screen)) << screen;
    EXPECT_EQ(Modes(tmux), "alt=0 mouse=0 keypad=0 cursorkeys=0 origin=0 region=0-24\n");
}

}  // namespace
}  // namespace wyn
