// WynFM in a real terminal where it cannot do what was asked: a key that does
// nothing says why, a WYN it cannot use and a data file or descriptor limit that
// stops it are named; and the viewer reaches the last column a line can hold.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

const std::string& WynFmBinary() {
    static const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    return binary;
}

// A shell line that starts WynFM in folder with drive C: on root (and Z: on /).
std::string StartIn(const test::TempDir& root, const std::string& folder, const std::string& more = {}) {
    return "cd " + test::ShellQuoteForTest(folder) + " && WYN='C:\\' WYNDRIVES=" +
           test::ShellQuoteForTest("C=" + root.path() + ";Z=/") + " " + more + " exec " + WynFmBinary();
}

void Quit(test::TmuxSession& tmux) {
    std::string screen;
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

TEST(WynFmExplainsEndToEnd, KeysThatCannotActSayWhy) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_EQ(access(WynFmBinary().c_str(), X_OK), 0) << WynFmBinary() << " is not built";
    test::TempDir dir;
    dir.MakeDir("files");
    dir.WriteFile("files/a.txt", "text\n");
    dir.WriteFile("files/b.tgz", "not really\n");
    test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(StartIn(dir, dir / "files")));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("b.tgz", &screen)) << screen;

    struct Case {
        const char* keys;
        const char* said;
    };
    for (const Case& c : {Case{"Home Down S-F5", "Directory Copy copies the directory shown"},
                          Case{"Home Down Enter", "\"a.txt\" is not a program, and"},
                          Case{"End Enter", "\".TGZ\" files."}}) {
        SCOPED_TRACE(c.keys);
        tmux.SendKeys(c.keys);
        ASSERT_TRUE(tmux.WaitFor(c.said, &screen)) << screen;
        tmux.SendKeys("Enter");
        ASSERT_TRUE(tmux.WaitGone(c.said, &screen)) << screen;
    }
    EXPECT_FALSE(dir.Exists("files/WYNFM.CFG"));
    Quit(tmux);
}

TEST(WynFmExplainsEndToEnd, TheViewerShowsColumn255) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_EQ(access(WynFmBinary().c_str(), X_OK), 0) << WynFmBinary() << " is not built";
    test::TempDir dir;
    dir.MakeDir("view");
    dir.WriteFile("view/long.txt", std::string(250, 'x') + "ABCDE\r\n" + std::string(80, 'e') + "\r\n");
    test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(StartIn(dir, dir / "view")));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("long.txt", &screen)) << screen;
    tmux.SendKeys("Home Down F3");  // "..", then long.txt
    ASSERT_TRUE(tmux.WaitFor("(2 Lines)", &screen)) << screen;
    // The line of exactly 80 characters shows its last one, with no mark over it.
    EXPECT_NE(screen.find(std::string(80, 'e')), std::string::npos) << screen;
    for (int i = 0; i < 20; ++i) tmux.SendKeys("C-Right");
    ASSERT_TRUE(tmux.WaitFor("Column 176", &screen)) << screen;
    EXPECT_NE(screen.find("xxxABCDE\n"), std::string::npos) << "column 255 is shown\n" << screen;
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Wyn Text Viewer", &screen)) << screen;
    Quit(tmux);
}

// Standard output of a shell command line.
std::string OutputOf(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

// WYN naming a drive the map lacks: the start says so and where the
// configuration goes instead, and --help says the same.
TEST(WynFmExplainsEndToEnd, AnUnusableWynIsNamedAtStart) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_EQ(access(WynFmBinary().c_str(), X_OK), 0) << WynFmBinary() << " is not built";
    // Laid out as installed, so that without WYN the configuration goes to the user's
    // directory, not beside the program.
    test::TempDir dir;
    dir.MakeDir("bin");
    dir.MakeDir("share");
    dir.MakeDir("share/wyn");
    std::filesystem::copy_file(WynFmBinary(), dir / "bin/wynfm");
    std::filesystem::copy_file(wyn::TestBinaryDir() + "/KESTRAL.LIB", dir / "share/wyn/KESTRAL.LIB");
    const std::string program = test::ShellQuoteForTest(dir / "bin/wynfm");
    const std::string env = "env -u XDG_CONFIG_HOME HOME=" + test::ShellQuoteForTest(dir.path()) +
                            " WYN='D:\\WYN' WYNDRIVES=" + test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " ";
    const std::string help = OutputOf(env + program + " --help");
    EXPECT_NE(help.find("(WYN=D:\\WYN cannot be used: drive D: is not in the drive map)"), std::string::npos) << help;
    EXPECT_NE(help.find("configuration is in " + (dir / ".config/wyn")), std::string::npos) << help;

    test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("cd " + test::ShellQuoteForTest(dir.path()) + " && exec " + env + program));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("drive D: is not in the drive map", &screen)) << screen;
    EXPECT_NE(screen.find("Configuration now in"), std::string::npos) << screen;
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitGone("drive D:", &screen)) << screen;
    Quit(tmux);
    EXPECT_TRUE(dir.Exists(".config/wyn/WYNFM.CFG"));
}

// A descriptor limit too low to read the configuration and the menu, and a menu
// library that is not there, are named rather than left at "Unable to load menu!".
TEST(WynFmExplainsEndToEnd, LimitsAndMissingDataFilesAreNamed) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_EQ(access(WynFmBinary().c_str(), X_OK), 0) << WynFmBinary() << " is not built";
    test::TempDir dir;
    dir.MakeDir("alone");
    std::filesystem::copy_file(WynFmBinary(), dir / "alone/wynfm");
    struct Case {
        const char* what;
        std::string run;
        std::string box;  // a message box on the way, or ""
        std::string cause;
    };
    std::vector<Case> cases = {
        {"no menu library", test::ShellQuoteForTest(dir / "alone/wynfm"), "",
         "\xE2\x96\xA0 Not found: " + (dir / "alone/KESTRAL.LIB") + "\n"},
    };
#if !defined(__SANITIZE_ADDRESS__)
    // A sanitized program's run time needs descriptors of its own before the program's.
    cases.push_back({"six descriptors", "ulimit -n 6; " + WynFmBinary(), "Too many open files (ulimit -n is 6).",
                     "\xE2\x96\xA0 Too many open files (ulimit -n is 6).\n"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TmuxSession tmux;
        ASSERT_TRUE(tmux.Start("cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                               test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " sh -c " +
                               test::ShellQuoteForTest(c.run + "; echo ENDED $?; exec sleep 60")));
        std::string screen;
        if (!c.box.empty()) {
            ASSERT_TRUE(tmux.WaitFor(c.box, &screen)) << screen;
            // Each file it cannot open says so in a box of its own.
            for (int i = 0; i < 5 && screen.find("ENDED") == std::string::npos; ++i) {
                tmux.SendKeys("Enter");
                tmux.WaitFor("ENDED", &screen, 2000);
            }
        }
        ASSERT_TRUE(tmux.WaitFor("ENDED 1", &screen)) << screen;
        EXPECT_NE(screen.find("Unable to load menu!"), std::string::npos) << screen;
        EXPECT_NE(screen.find(c.cause), std::string::npos) << screen;
    }
}

}  // namespace
}  // namespace wyn
