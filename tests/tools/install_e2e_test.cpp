// An installed copy in a real terminal: the build installed into a prefix
// (test-prefix, copied here so that it can be changed), run with a program
// directory it may not write to. It finds its menu and help in ../share/wyn,
// keeps its settings in the per-user configuration directory, and the shell
// function in share/wyn leaves a real interactive bash (and zsh) where WynFM was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_size_limit.h"
#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

namespace fs = std::filesystem;
using test::ShellQuoteForTest;

constexpr size_t kPanelSizeOffset = 85 + 238;  // in WYNFM.CFG: banner, checksum, then the record

// A copy of the installation the build made, in a folder of the test's own.
struct InstalledCopy {
    test::TempDir t;
    std::string prefix;
    bool ok = false;
    InstalledCopy() {
        const std::string from = TestBinaryDir() + "/test-prefix";
        prefix = t / "prefix";
        std::error_code ec;
        fs::copy(from, prefix, fs::copy_options::recursive, ec);
        ok = !ec && access((prefix + "/bin/wynfm").c_str(), X_OK) == 0;
        t.MakeDir("home");
        t.MakeDir("work");
        t.MakeDir("work/deeper");
        t.WriteFile("work/alpha.txt", "first\n");
    }
    ~InstalledCopy() { chmod((prefix + "/bin").c_str(), 0755); }  // so the folder can go
    std::string Bin(const std::string& program) const { return prefix + "/bin/" + program; }
    // The environment of a user with no settings of the shell's own.
    std::string Env() const {
        return "env -u WYN -u WYNLASTDIR -u COMSPEC HOME=" + ShellQuoteForTest(t / "home") +
               " XDG_CONFIG_HOME=" + ShellQuoteForTest(t / "xdg") + " XDG_RUNTIME_DIR=" + ShellQuoteForTest(t.path()) +
               " WYNDRIVES=" + ShellQuoteForTest("C=" + (t / "home") + ";D=" + (t / "work") + ";Z=/");
    }
};

// The screen row of the panel window's bottom line.
int PanelBottomRow(const std::string& screen) {
    const std::vector<std::string> lines = test::ScreenLines(screen);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("\u255A", 0) == 0) return static_cast<int>(i) + 1;  // "╚"
    return 0;
}

TEST(InstalledCopy, FindsItsDataAndKeepsSettingsPerUserWhenItsDirectoryIsReadOnly) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (test::RunningAsRoot()) GTEST_SKIP() << "root may write into the program directory";
    InstalledCopy copy;
    ASSERT_TRUE(copy.ok) << "no installation in " << TestBinaryDir() << "/test-prefix";
    ASSERT_FALSE(fs::exists(copy.prefix + "/bin/KESTRAL.LIB")) << "the data files belong in share/wyn";
    ASSERT_EQ(chmod((copy.prefix + "/bin").c_str(), 0555), 0);

    const std::string start = "cd " + ShellQuoteForTest(copy.t / "work") + " && " + copy.Env() + " " +
                              ShellQuoteForTest(copy.Bin("wynfm")) + "; echo wynfm-ended-$?; sleep 30";
    test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(start));
    std::string screen;
    // The menu library was found (without it WynFM ends at once) and the panels show,
    // whole: the prompt under them is drawn last.
    const auto drawn = [](const std::string& s) {
        return s.find("alpha.txt") != std::string::npos && s.find("d:\\>") != std::string::npos &&
               PanelBottomRow(s) > 0;
    };
    ASSERT_TRUE(tmux.WaitUntil(drawn, &screen)) << screen;
    const int bottomBefore = PanelBottomRow(screen);

    // The help file was found.
    tmux.SendKeys("F1");
    ASSERT_TRUE(tmux.WaitFor("General help", &screen)) << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("General help", &screen)) << screen;
    // And so was the menu library's pull-down menu.
    tmux.SendKeys("F10");
    ASSERT_TRUE(tmux.WaitFor("Left  Files  Directory", &screen)) << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Left  Files  Directory", &screen)) << screen;

    // A setting changed on the spot (Ctrl-P, the panel size) is saved per user, in a
    // directory made for it; nothing is written beside the program.
    tmux.SendKeys("C-p");
    ASSERT_TRUE(tmux.WaitUntil([&](const std::string& s) { return drawn(s) && PanelBottomRow(s) != bottomBefore; },
                               &screen))
        << screen;
    const int bottomAfter = PanelBottomRow(screen);
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("wynfm-ended-0", &screen)) << screen;

    const std::string cfg = copy.t.ReadFile("xdg/wyn/WYNFM.CFG");
    ASSERT_EQ(cfg.size(), 11913u);
    EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(cfg[kPanelSizeOffset])), 3);
    EXPECT_FALSE(fs::exists(copy.prefix + "/bin/WYNFM.CFG"));

    // The next start reads it back: the panels keep their new size.
    test::TmuxSession again;
    ASSERT_TRUE(again.Start(start));
    EXPECT_TRUE(again.WaitUntil([&](const std::string& s) { return drawn(s) && PanelBottomRow(s) == bottomAfter; },
                                &screen))
        << screen;
    again.SendKeys("C-q");
    ASSERT_TRUE(again.WaitFor("Exit the File Manager?", &screen)) << screen;
    again.SendKeys("y");
    EXPECT_TRUE(again.WaitFor("wynfm-ended-0", &screen)) << screen;
}

// An installed copy keeps its settings in the per-user directory even where it could
// write beside its programs (as root can), and finds its own files by their host paths
// whatever the drive map: with only a stick as C: the menu and the help are there, and
// nothing is written into the current directory. WYN may name a host directory.
TEST(InstalledCopy, SettingsGoOnlyWhereTheyBelongWhateverTheDriveMap) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    struct Case {
        const char* name;
        bool stickOnly;        // C: is the working folder, and no other drive
        bool wynHostPath;      // WYN names a host folder
        const char* prompt;    // the prompt under the panels
        const char* settings;  // where WYNFM.CFG is expected, under the test's folder
    };
    const Case cases[] = {
        {"usual drive map", false, false, "d:\\>", "xdg/wyn/WYNFM.CFG"},
        {"a drive map without the program's folders", true, false, "c:\\>", "xdg/wyn/WYNFM.CFG"},
        {"WYN a host path", true, true, "c:\\>", "mine/wyn/WYNFM.CFG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstalledCopy copy;
        ASSERT_TRUE(copy.ok) << "no installation in " << TestBinaryDir() << "/test-prefix";
        std::string env = copy.Env();
        if (c.stickOnly) env += " WYNDRIVES=" + ShellQuoteForTest("C=" + (copy.t / "work"));
        if (c.wynHostPath) env += " WYN=" + ShellQuoteForTest(copy.t / "mine/wyn");
        const std::string start = "cd " + ShellQuoteForTest(copy.t / "work") + " && " + env + " " +
                                  ShellQuoteForTest(copy.Bin("wynfm")) + "; echo wynfm-ended-$?; sleep 30";
        test::TmuxSession tmux;
        ASSERT_TRUE(tmux.Start(start));
        std::string screen;
        ASSERT_TRUE(tmux.WaitUntil(
            [&](const std::string& s) { return s.find("alpha.txt") != std::string::npos && s.find(c.prompt) != std::string::npos; },
            &screen))
            << screen;
        tmux.SendKeys("F1");
        ASSERT_TRUE(tmux.WaitFor("General help", &screen)) << screen;
        tmux.SendKeys("Escape");
        ASSERT_TRUE(tmux.WaitGone("General help", &screen)) << screen;
        tmux.SendKeys("F10");
        ASSERT_TRUE(tmux.WaitFor("Left  Files  Directory", &screen)) << screen;
        tmux.SendKeys("Escape");
        ASSERT_TRUE(tmux.WaitGone("Left  Files  Directory", &screen)) << screen;
        tmux.SendKeys("C-q");
        ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
        tmux.SendKeys("y");
        ASSERT_TRUE(tmux.WaitFor("wynfm-ended-0", &screen)) << screen;
        EXPECT_EQ(copy.t.ReadFile(c.settings).size(), 11913u);
        EXPECT_FALSE(fs::exists(copy.prefix + "/bin/WYNFM.CFG"));
        EXPECT_FALSE(copy.t.Exists("work/WYNFM.CFG"));
    }
}

// Sources share/wyn/wyn.sh in a real interactive shell, starts WynFM with "wyn",
// moves it elsewhere through its command line, quits, and asks the shell where it is.
void ShellFollowsWynFm(const std::string& shell, const std::string& interactive) {
    InstalledCopy copy;
    ASSERT_TRUE(copy.ok) << "no installation in " << TestBinaryDir() << "/test-prefix";
    copy.t.MakeDir("tmp");
    // The settings go to a folder of the test's own even where root could write beside the program.
    const std::string start = "cd " + ShellQuoteForTest(copy.t / "home") + " && " + copy.Env() +
                              " TMPDIR=" + ShellQuoteForTest(copy.t / "tmp") + " WYN='C:\\' PS1='wyn-test> ' " +
                              interactive;
    test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(start));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("wyn-test", &screen)) << screen;
    tmux.SendText(". " + ShellQuoteForTest(copy.prefix + "/share/wyn/wyn.sh") + " && type wyn | head -1");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("wyn is a", &screen)) << screen;

    tmux.SendText("wyn");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("c:\\>", &screen)) << screen;
    tmux.SendText("cd " + ShellQuoteForTest(copy.t / "work/deeper"));
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitFor("d:\\deeper>", &screen)) << screen;
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    // Back in the shell once the function has returned.
    ASSERT_TRUE(tmux.WaitUntil(
        [&](const std::string&) { return tmux.Tmux("display -p '#{pane_current_command}'") == shell + "\n"; },
        &screen))
        << screen;

    tmux.SendText("pwd");
    tmux.SendKeys("Enter");
    EXPECT_TRUE(tmux.WaitFor("\n" + (copy.t / "work/deeper") + "\n", &screen)) << screen;
    // The screen is the DOS one the command left, and the shell went on below its last line.
    const size_t before = screen.find("c:\\>cd "), where = screen.find("wyn-test> pwd");
    EXPECT_TRUE(before != std::string::npos && where != std::string::npos && before < where) << screen;
    // Nothing is left behind in the temporary folder.
    tmux.SendText("ls \"$TMPDIR\" | wc -l");
    tmux.SendKeys("Enter");
    EXPECT_TRUE(tmux.WaitFor("\n0\n", &screen)) << screen;
}

bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(InstalledCopy, TheShellFunctionLeavesBashInWynFmsDirectory) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (!Installed("bash")) GTEST_SKIP() << "bash is not installed";
    ShellFollowsWynFm("bash", "bash --norc --noprofile -i");
}

TEST(InstalledCopy, TheShellFunctionLeavesZshInWynFmsDirectory) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    if (!Installed("zsh")) GTEST_SKIP() << "zsh is not installed";
    ShellFollowsWynFm("zsh", "zsh -f -i");
}

}  // namespace
}  // namespace wyn
