// Commands handed to wynlaunch behave as in direct mode: their output stays on
// the DOS screen under the panels, cd and drive changes stick, and a command
// runs in the directory the user sees however long its path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/screen_lines.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace WYN_FILE_LOCAL {

namespace fs = std::filesystem;

using wyn::test::ShellQuoteForTest;
using wyn::test::HasLine;
using wyn::test::PromptLine;
using wyn::test::TmuxSession;

// wynlaunch over drive C: (the fixture's "c"), D: ("d") and Z: (the root, which
// holds the programs' folder and so the menu library).
class LauncherCommandLineE2e : public ::testing::Test {
protected:
    void SetUp() override {
        if (!wyn::test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
        ASSERT_EQ(access(launcher_.c_str(), X_OK), 0) << launcher_ << " is not built";
        ASSERT_EQ(access((wyn::TestBinaryDir() + "/wynfm").c_str(), X_OK), 0);
        dir_.MakeDir("c");
        dir_.MakeDir("d");
        dir_.MakeDir("runtime");
    }
    void Start(const std::string& hostCwd) {
        dir_.WriteFile("start.sh", "cd " + ShellQuoteForTest(hostCwd) + " || exit 1\nexport WYN='C:\\'\nexport WYNDRIVES=" +
                                       ShellQuoteForTest("C=" + dir_ / "c" + ";D=" + dir_ / "d" + ";Z=/") +
                                       "\nexport XDG_RUNTIME_DIR=" + ShellQuoteForTest(dir_ / "runtime") +
                                       "\nexport PROMPT='$p$g'\nexport HOME=" + ShellQuoteForTest(dir_.path()) + "\n" +
                                       ShellQuoteForTest(launcher_) + "\necho LAUNCHER-ENDED=$?\nsleep 30\n");
        ASSERT_TRUE(tmux_.Start("sh " + ShellQuoteForTest(dir_ / "start.sh"))) << "tmux could not start";
        ASSERT_TRUE(tmux_.WaitFor("Files", &screen_)) << screen_;
        ASSERT_TRUE(tmux_.WaitFor(">", &screen_)) << screen_;
    }
    // Types a command, runs it and waits for WynFM to be back with that prompt.
    void Run(const std::string& command, const std::string& promptAfter) {
        tmux_.SendText(command);
        ASSERT_TRUE(tmux_.WaitUntil([&](const std::string& s) { return PromptLine(s).ends_with(">" + command); },
                                    &screen_))
            << screen_;
        tmux_.SendKeys("Enter");
        ASSERT_TRUE(tmux_.WaitUntil(
            [&](const std::string& s) { return PromptLine(s) == promptAfter && s.find("Files") != std::string::npos; },
            &screen_))
            << "after " << command << ":\n"
            << screen_;
    }
    void Quit() {
        tmux_.SendKeys("C-q");
        ASSERT_TRUE(tmux_.WaitFor("Exit the File Manager?", &screen_)) << screen_;
        tmux_.SendKeys("y");
        EXPECT_TRUE(tmux_.WaitFor("LAUNCHER-ENDED=0", &screen_)) << screen_;
        for (const auto& e : fs::directory_iterator(dir_ / "runtime/wyn")) ADD_FAILURE() << "left behind: " << e.path();
    }

    const std::string launcher_ = wyn::TestBinaryDir() + "/wynlaunch";
    wyn::test::TempDir dir_;
    TmuxSession tmux_;
    std::string screen_;
};

TEST_F(LauncherCommandLineE2e, OutputIsKeptOnTheDosScreen) {
    Start(dir_ / "c");
    const std::string command = "seq 101 105; sleep 1";
    tmux_.SendText(command);
    tmux_.SendKeys("Enter");
    // While it runs: the DOS screen with the prompt and the command, the output below.
    ASSERT_TRUE(tmux_.WaitUntil([](const std::string& s) { return HasLine(s, "105"); }, &screen_)) << screen_;
    EXPECT_LT(screen_.find("c:\\>" + command), screen_.find("\n101\n")) << screen_;
    ASSERT_TRUE(tmux_.WaitUntil(
        [](const std::string& s) { return PromptLine(s) == "c:\\>" && s.find("Files") != std::string::npos; },
        &screen_))
        << screen_;
    // The rows under the panels keep the last of it; Ctrl-O shows it all.
    EXPECT_TRUE(HasLine(screen_, "105")) << screen_;
    tmux_.SendKeys("C-o");
    ASSERT_TRUE(tmux_.WaitGone("Files", &screen_)) << screen_;
    EXPECT_TRUE(HasLine(screen_, "c:\\>" + command)) << screen_;
    for (const char* line : {"101", "102", "103", "104", "105"}) EXPECT_TRUE(HasLine(screen_, line)) << line << "\n" << screen_;
    tmux_.SendKeys("C-o");
    ASSERT_TRUE(tmux_.WaitFor("Files", &screen_)) << screen_;
    Quit();
}

TEST_F(LauncherCommandLineE2e, CdAndDriveChangesStick) {
    dir_.MakeDir("c/SUB/DEEP");
    dir_.WriteFile("c/SUB/DEEP/indeep.txt", "x");
    dir_.WriteFile("d/ondrive.txt", "x");
    Start(dir_ / "c");
    Run("cd SUB", "c:\\sub>");
    Run("cd DEEP && echo went", "c:\\sub\\deep>");
    EXPECT_NE(screen_.find("indeep.txt"), std::string::npos) << "the panel shows where the shell ended\n" << screen_;
    Run("D:", "d:\\>");
    EXPECT_NE(screen_.find("ondrive.txt"), std::string::npos) << screen_;
    Run("pwd > here.out", "d:\\>");
    EXPECT_EQ(dir_.ReadFile("d/here.out"), dir_ / "d\n");
    Quit();
}

TEST_F(LauncherCommandLineE2e, ACommandRunsInTheDirectoryShownHoweverLongItsPath) {
    std::string rel = "c";
    for (int i = 0; i < 20; ++i) rel += "/LEVEL" + std::to_string(100 + i);  // a DOS path of about 190 characters
    fs::create_directories(dir_ / rel);
    Start(dir_ / rel);
    tmux_.SendText("touch MARKER");
    tmux_.SendKeys("Enter");
    ASSERT_TRUE(tmux_.WaitUntil([&](const std::string&) { return fs::exists(dir_ / (rel + "/MARKER")); }, &screen_))
        << screen_;
    ASSERT_TRUE(tmux_.WaitUntil(
        [](const std::string& s) {
            return PromptLine(s).ends_with("level119>") && s.find("MARKER") != std::string::npos;
        },
        &screen_))
        << "WynFM is back in the same directory\n"
        << screen_;
    // Nothing was made where a cut path would have led.
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "c"))
        if (e.path().filename() == "MARKER") {
            EXPECT_EQ(e.path().string(), dir_ / (rel + "/MARKER"));
        }
    Quit();
}

}  // namespace
