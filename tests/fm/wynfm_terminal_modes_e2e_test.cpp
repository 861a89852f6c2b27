// WynFM gives the terminal back whole: after a signal it does not catch for a
// purpose of its own, after a write past the file-size limit, and with the modes
// a child program changed reset when it takes the screen back and when it ends;
// the shell goes on below what was on the screen before, and no input meant for
// the program reaches it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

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
    // The command then makes a file whose name it computes, so that the name shows only
    // once the command has ended and the panels are back and read again.
    tmux.SendText("printf '\\033[5;10r\\033[?1h\\033='; touch DONE$((6*7))");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("done42", &screen)) << screen;
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    EXPECT_NE(screen.find("Are you sure?"), std::string::npos) << screen;
    EXPECT_EQ(Modes(tmux), "alt=1 mouse=1 keypad=0 cursorkeys=0 origin=0 region=0-24\n");
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("ended 0", &screen)) << screen;
    EXPECT_EQ(Modes(tmux), "alt=0 mouse=0 keypad=0 cursorkeys=0 origin=0 region=0-24\n");
}

// A program started from a shell with output on the screen already, in a script that
// reports how it ended and then reads whatever input is left (as the shell's command
// line would).
void StartAfterOutput(test::TmuxSession& tmux, const test::TempDir& dir, const std::string& program, int rows = 25) {
    const std::string command = "cd " + test::ShellQuoteForTest(dir.path()) + " && printf 'earlier one\\nearlier two\\n' && " +
                                "WYN='C:\\' WYNDRIVES=" + test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " " +
                                wyn::TestBinaryDir() + "/" + program +
                                "; echo \"ended $?\"; read -t 1 -r rest; echo \"left=[$rest]\"; sleep 60";
    ASSERT_TRUE(tmux.Start(command, 80, rows));
}

// The shell's next line comes below the command that started the program, and what
// was on the screen before is still there: the program's resets of the scroll region
// on the normal screen keep the cursor where it was.
TEST(WynFmTerminalModes, QuittingLeavesTheCursorBelowTheEarlierOutput) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    struct Step {
        const char* keys;
        const char* waitFor;  // "" for none
    };
    struct Case {
        const char* program;
        const char* shown;
        std::vector<Step> quit;
    };
    const Case cases[] = {
        {"wynfm", "alpha.txt", {{"C-q", "Exit the File Manager?"}, {"y", ""}}},
        {"wynlaunch", "alpha.txt", {{"C-q", "Exit the File Manager?"}, {"y", ""}}},
        {"setupwyn", "Kestral Shell Configuration Utility", {{"Escape", "Do you wish to exit setup?"}, {"y", ""}}},
        {"wynkeys", "Esc twice quits", {{"Escape", ""}, {"Escape", ""}}},
    };
    for (const int rows : {25, 50}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.program) + " at " + std::to_string(rows) + " rows");
            test::TempDir dir;
            dir.WriteFile("alpha.txt", "x");
            test::TmuxSession tmux;
            StartAfterOutput(tmux, dir, c.program, rows);
            std::string screen;
            ASSERT_TRUE(tmux.WaitFor(c.shown, &screen)) << screen;
            for (const Step& step : c.quit) {
                tmux.SendKeys(step.keys);
                if (*step.waitFor) {
                    ASSERT_TRUE(tmux.WaitFor(step.waitFor, &screen)) << screen;
                }
            }
            ASSERT_TRUE(tmux.WaitFor("left=[", &screen)) << screen;
            const std::vector<std::string> lines = test::ScreenLines(screen);
            ASSERT_GE(lines.size(), 4u) << screen;
            EXPECT_EQ(lines[0], "earlier one") << screen;
            EXPECT_EQ(lines[1], "earlier two") << screen;
            // Right below: the program's one-line banner (where it writes one), then the shell.
            const size_t ended = lines[2] == "ended 0" ? 2 : 3;
            ASSERT_GT(lines.size(), ended + 1) << screen;
            EXPECT_FALSE(lines[2].empty()) << screen;
            EXPECT_EQ(lines[ended], "ended 0") << screen;
            EXPECT_EQ(lines[ended + 1], "left=[]") << screen;
        }
    }
}

// The release of the button that quit (here sent with the key that does) is the
// program's: it never reaches the shell's command line.
TEST(WynFmTerminalModes, InputLeftAtTheEndNeverReachesTheShell) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    test::TempDir dir;
    dir.WriteFile("alpha.txt", "x");
    test::TmuxSession tmux;
    StartAfterOutput(tmux, dir, "wynfm");
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    // One tmux command: the key and the mouse reports reach the terminal together, as a
    // release does that comes while the program is still quitting.
    tmux.Tmux("send-keys y \\; send-keys -l " + test::ShellQuoteForTest("\x1b[<0;31;15m\x1b[<35;32;15M"));
    ASSERT_TRUE(tmux.WaitFor("left=[", &screen)) << screen;
    EXPECT_TRUE(test::HasLine(screen, "left=[]")) << screen;
    EXPECT_EQ(screen.find("0;31;15"), std::string::npos) << screen;
}

}  // namespace
}  // namespace wyn
