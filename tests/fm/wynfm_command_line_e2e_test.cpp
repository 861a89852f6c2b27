// The command line of WynFM in a real terminal, as a DOS user knows it: typed text
// reaches the shell as typed, the user screen shows the prompt and the command
// while it runs, cd and drive changes stick, the history keeps its place, the
// panels' directory follows Tab, and inserted names stay names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::HasLine;
using test::PromptLine;
using test::ShellQuoteForTest;

// WynFM in direct mode over drive C: (the fixture folder's "c") and D: ("d"),
// started in a folder of C:.
class CommandLineE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        ASSERT_EQ(access(binary_.c_str(), X_OK), 0) << binary_ << " is not built";
        dir_.MakeDir("c");
        dir_.MakeDir("d");
    }
    // Starts WynFM with the C: folder rel (host path under "c") as working directory.
    void Start(const std::string& rel = "", int rows = 25) {
        const std::string cwd = dir_ / ("c/" + rel);
        // No drive holds the programs' folder: the menu library is found in the start directory.
        std::filesystem::copy_file(wyn::TestBinaryDir() + "/KESTRAL.LIB", cwd + "/KESTRAL.LIB");
        dir_.WriteFile("start.sh", "cd " + ShellQuoteForTest(cwd) + " || exit 1\nexport WYN='C:\\'\nexport WYNDRIVES=" +
                                       ShellQuoteForTest("C=" + dir_ / "c" + ";D=" + dir_ / "d") +
                                       "\nexport PROMPT='$p$g'\nexport HOME=" + ShellQuoteForTest(dir_.path()) +
                                       "\nexec " + ShellQuoteForTest(binary_) + "\n");
        ASSERT_TRUE(tmux_.Start("sh " + ShellQuoteForTest(dir_ / "start.sh"), 80, rows)) << "tmux could not start";
        ASSERT_TRUE(tmux_.WaitFor(">", &screen_)) << screen_;
    }
    // Types a command and runs it; waits until the prompt is back, empty.
    void Run(const std::string& command, const std::string& promptAfter) {
        tmux_.SendText(command);
        ASSERT_TRUE(tmux_.WaitUntil([&](const std::string& s) { return PromptLine(s) == PromptOf(s) + command; },
                                    &screen_))
            << screen_;
        tmux_.SendKeys("Enter");
        ASSERT_TRUE(tmux_.WaitUntil([&](const std::string& s) { return PromptLine(s) == promptAfter; }, &screen_))
            << "after " << command << ":\n"
            << screen_;
    }
    static std::string PromptOf(const std::string& screen) {
        const std::string line = PromptLine(screen);
        return line.substr(0, line.find('>') + 1);
    }

    const std::string binary_ = wyn::TestBinaryDir() + "/wynfm";
    test::TempDir dir_;
    test::TmuxSession tmux_;
    std::string screen_;
};

TEST_F(CommandLineE2e, TypedWordsReachTheShellAsTyped) {
    dir_.MakeDir("c/SUB");
    dir_.WriteFile("c/notes.txt", "a sub marine\n");
    dir_.WriteFile("c/longfilename.txt", "the long one\n");
    Start();
    Run("echo sub Sub SUB arc", "c:\\>");
    EXPECT_TRUE(HasLine(screen_, "sub Sub SUB arc")) << screen_;
    Run("grep sub notes.txt", "c:\\>");
    EXPECT_TRUE(HasLine(screen_, "a sub marine")) << screen_;
    // An alias is the file it stands for.
    Run("cat LONGFI~1.TXT", "c:\\>");
    EXPECT_TRUE(HasLine(screen_, "the long one")) << screen_;
}

// Typed at a UTF-8 terminal, kept as CP437 on the line, and UTF-8 again for the shell;
// "à" is also the left button's code and "─" F10's.
TEST_F(CommandLineE2e, AccentedLettersReachTheShellAsTyped) {
    Start();
    Run("echo \u00e0\u00e9 \u2500", "c:\\>");
    EXPECT_TRUE(HasLine(screen_, "\u00e0\u00e9 \u2500")) << screen_;
}

TEST_F(CommandLineE2e, TheUserScreenShowsThePromptAndTheCommandWhileItRuns) {
    Start();
    Run("echo first-output", "c:\\>");
    const std::string command = "printf 'Name? '; read x; echo got-$x";
    tmux_.SendText(command);
    tmux_.SendKeys("Enter");
    ASSERT_TRUE(tmux_.WaitUntil([&](const std::string& s) { return HasLine(s, "Name?"); }, &screen_)) << screen_;
    // The DOS screen that Ctrl-O shows afterwards: the earlier output, the prompt with the command, the question.
    const size_t first = screen_.find("\nfirst-output");
    const size_t prompt = screen_.find("c:\\>" + command);
    const size_t question = screen_.find("\nName?");
    EXPECT_TRUE(first != std::string::npos && prompt != std::string::npos && question != std::string::npos &&
                first < prompt && prompt < question)
        << screen_;
    tmux_.SendText("abc");
    tmux_.SendKeys("Enter");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\>"; }, &screen_)) << screen_;
    tmux_.SendKeys("C-o");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return HasLine(s, "Name? abc"); }, &screen_)) << screen_;
    EXPECT_TRUE(HasLine(screen_, "got-abc")) << screen_;
    EXPECT_TRUE(HasLine(screen_, "c:\\>" + command)) << screen_;
}

// As under DOS a line of blanks runs nothing: no shell is left waiting for input,
// and the next command runs as usual.
TEST_F(CommandLineE2e, ALineOfBlanksRunsNothing) {
    Start();
    tmux_.SendText("   ");
    tmux_.SendKeys("Enter");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\>"; }, &screen_)) << screen_;
    Run("echo after-blanks", "c:\\>");
    EXPECT_TRUE(HasLine(screen_, "after-blanks")) << screen_;
    EXPECT_FALSE(HasLine(screen_, "$")) << screen_;
}

TEST_F(CommandLineE2e, CdAndDriveChangesStick) {
    dir_.MakeDir("c/SUB/DEEP");
    dir_.WriteFile("c/SUB/insub.txt", "x");
    dir_.MakeDir("d/OND");
    dir_.WriteFile("d/ondrive.txt", "x");
    Start();
    // The DOS internal commands, without a shell.
    Run("cd SUB", "c:\\sub>");
    EXPECT_NE(screen_.find("insub.txt"), std::string::npos) << "the panel shows the new directory\n" << screen_;
    Run("D:", "d:\\>");
    EXPECT_NE(screen_.find("ondrive.txt"), std::string::npos) << screen_;
    EXPECT_EQ(screen_.find("Permission denied"), std::string::npos) << screen_;
    Run("cd OND", "d:\\ond>");
    Run("C:", "c:\\sub>");  // each drive keeps its current directory
    Run("cd", "c:\\sub>");
    EXPECT_TRUE(HasLine(screen_, "C:\\SUB")) << screen_;
    Run("cd nosuchdir", "c:\\sub>");
    EXPECT_TRUE(HasLine(screen_, "Invalid directory")) << screen_;
    Run("cd ..", "c:\\>");
    // Where the shell ends up is where WynFM goes on.
    Run("cd SUB/DEEP && echo went", "c:\\sub\\deep>");
    EXPECT_TRUE(HasLine(screen_, "went")) << screen_;
    // A directory outside every drive leaves the current one as it was.
    Run("cd / && pwd", "c:\\sub\\deep>");
    EXPECT_TRUE(HasLine(screen_, "/")) << screen_;
}

TEST_F(CommandLineE2e, RunningARecalledCommandKeepsTheRecallPosition) {
    Start();
    Run("echo one", "c:\\>");
    Run("echo two", "c:\\>");
    Run("echo three", "c:\\>");
    tmux_.SendKeys("C-e");
    tmux_.SendKeys("C-e");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\>echo two"; }, &screen_))
        << screen_;
    tmux_.SendKeys("Enter");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\>"; }, &screen_)) << screen_;
    tmux_.SendKeys("C-e");
    EXPECT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\>echo one"; }, &screen_))
        << "the entry before the recalled one\n"
        << screen_;
}

TEST_F(CommandLineE2e, TabMakesTheActivePanelsDriveAndDirectoryCurrent) {
    dir_.MakeDir("c/SUBC");
    dir_.MakeDir("d/SUBD");
    Start("SUBC");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\subc>"; }, &screen_))
        << screen_;
    // The right panel becomes a file panel on D:, then goes into SUBD.
    tmux_.SendKeys("Tab");
    tmux_.SendKeys("F2");
    ASSERT_TRUE(tmux_.WaitFor("Select Drive", &screen_)) << screen_;
    tmux_.SendKeys("d");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "d:\\>"; }, &screen_)) << screen_;
    tmux_.SendKeys("Home");
    tmux_.SendKeys("Enter");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "d:\\subd>"; }, &screen_))
        << screen_;
    tmux_.SendKeys("Tab");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\subc>"; }, &screen_))
        << screen_;
    Run("pwd > where.out", "c:\\subc>");
    EXPECT_EQ(dir_.ReadFile("c/SUBC/where.out"), dir_ / "c/SUBC\n");
}

TEST_F(CommandLineE2e, AnInsertedNameStaysAName) {
    dir_.WriteFile("c/$(id)", "");
    Start();
    tmux_.SendText("echo ");
    tmux_.SendKeys("Home");  // the cursor on the file
    tmux_.SendKeys("C-j");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return PromptLine(s) == "c:\\>echo '$(id)'"; }, &screen_))
        << screen_;
    tmux_.SendKeys("Enter");
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return HasLine(s, "$(id)"); }, &screen_)) << screen_;
    EXPECT_EQ(screen_.find("uid="), std::string::npos) << screen_;
}

}  // namespace
}  // namespace wyn
