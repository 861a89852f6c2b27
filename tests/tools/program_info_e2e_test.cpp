// --help and --version of every program: answered without a terminal at all,
// on standard output, with exit code 0; and in a real terminal the text simply
// appears in the shell's scrollback, with the terminal's modes as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/program_info.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::ShellQuoteForTest;

const char* const kPrograms[] = {"wynfm", "wynlaunch", "setupwyn", "vesk", "wynkeys"};

struct Answer {
    int exitCode = -1;
    std::string out, err;
};

// Runs the program in a session of its own, with no controlling terminal and no
// input: a program that tried to take the terminal would fail here.
Answer Ask(const std::string& program, const std::string& option) {
    test::TempDir t;
    const std::string cmd = "setsid -w " + ShellQuoteForTest(TestBinaryDir() + "/" + program) + " " + option +
                            " </dev/null >" + ShellQuoteForTest(t / "out") + " 2>" + ShellQuoteForTest(t / "err");
    const int status = std::system(cmd.c_str());
    Answer a;
    a.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    a.out = t.ReadFile("out");
    a.err = t.ReadFile("err");
    return a;
}

TEST(ProgramInfo, EveryProgramAnswersHelpAndVersionWithoutATerminal) {
    for (const char* p : kPrograms) {
        SCOPED_TRACE(p);
        ASSERT_EQ(access((TestBinaryDir() + "/" + p).c_str(), X_OK), 0) << "not built";
        const Answer version = Ask(p, "--version");
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.out, VersionLine(p));
        EXPECT_EQ(version.err, "");

        const Answer help = Ask(p, "--help");
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out.rfind("Usage: " + std::string(p), 0), 0u) << help.out;
        EXPECT_EQ(help.out.back(), '\n');
        EXPECT_EQ(help.out.find('\x1b'), std::string::npos) << "no terminal control in the text";
        EXPECT_EQ(help.err, "");
    }
}

TEST(ProgramInfo, HelpTellsWhereTheFilesAreAndTheVariables) {
    const Answer fm = Ask("wynfm", "--help");
    for (const char* word : {"ds:$XXXX", "WYNDRIVES", "WYN ", "COMSPEC", "WYNLASTDIR", "WYNFM.CFG", "KESTRAL.LIB",
                             "share/wyn", "XDG_CONFIG_HOME"})
        EXPECT_NE(fm.out.find(word), std::string::npos) << word;
    // This build tree keeps its data beside the programs.
    EXPECT_NE(fm.out.find("\nHere the configuration is in /"), std::string::npos) << fm.out;
    EXPECT_NE(fm.out.find("data files are in " + TestBinaryDir() + "\n"), std::string::npos) << fm.out;
    EXPECT_NE(Ask("setupwyn", "--help").out.find("WYNFM.CFG"), std::string::npos);
}

TEST(ProgramInfo, OnlyTheExactOptionsAloneAreTaken) {
    // VESK keeps its DOS command line: anything else is a VESK command, as before.
    const Answer other = Ask("vesk", "--help extra");
    EXPECT_EQ(other.out.find("Usage: vesk"), std::string::npos) << other.out;
    const Answer upper = Ask("vesk", "--VERSION");
    EXPECT_NE(upper.out, VersionLine("vesk"));
    // A wrong argument of wynlaunch is still refused.
    EXPECT_EQ(Ask("wynlaunch", "--helpme").exitCode, 2);
}

TEST(ProgramInfo, InATerminalTheTextJoinsTheShellsScreenAndTheModesStay) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    std::string script = "a=$(stty -g); ";
    for (const char* p : kPrograms)
        script += ShellQuoteForTest(TestBinaryDir() + "/" + p) + " --version; echo \"" + p + " rc=$?\"; ";
    script += ShellQuoteForTest(TestBinaryDir() + "/wynfm") + " --help | head -1; ";
    script += "b=$(stty -g); [ \"$a\" = \"$b\" ] && echo modes-kept; echo all-done; sleep 30";
    test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("sh -c " + ShellQuoteForTest(script), 80, 25));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("all-done", &screen)) << screen;
    for (const char* p : kPrograms) {
        EXPECT_NE(screen.find(VersionLine(p) + std::string(p) + " rc=0"), std::string::npos) << p << "\n" << screen;
    }
    EXPECT_NE(screen.find("Usage: wynfm"), std::string::npos) << screen;
    EXPECT_NE(screen.find("modes-kept"), std::string::npos) << screen;
    // The alternate screen, the mouse and the keypad were never switched on.
    EXPECT_EQ(tmux.Tmux("display -p '#{alternate_on}#{mouse_any_flag}#{keypad_flag}#{keypad_cursor_flag}'"), "0000\n");
}

}  // namespace
}  // namespace wyn
