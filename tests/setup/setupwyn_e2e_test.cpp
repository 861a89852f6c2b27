// SetupWyn and WynFM in a real terminal: a colour and a function-key label
// changed in SetupWyn and saved on leaving show up when WynFM starts.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Leaving: the exit question, then the save question, both answered Yes.
void LeaveSaving(test::TmuxSession& tmux) {
    std::string screen;
    // A failed ASSERT here returns only from this helper, so callers must check HasFatalFailure
    // themselves to stop.
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitFor("Do you wish to exit setup?", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("Save new configuration?", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

TEST(SetupWynEndToEnd, AColourAndAKeyLabelReachWynFm) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string setup = wyn::TestBinaryDir() + "/setupwyn", wynfm = wyn::TestBinaryDir() + "/wynfm";
    // A missing program fails the test rather than skipping it, unlike a missing tmux.
    ASSERT_EQ(access(setup.c_str(), X_OK), 0) << setup << " is not built";
    ASSERT_EQ(access(wynfm.c_str(), X_OK), 0) << wynfm << " is not built";
    test::TempDir dir;
    // The file gives WynFM a listing to show, so the test can wait for "alpha.txt".
    dir.WriteFile("alpha.txt", "first line\n");
    // The programs run in the temporary directory, where WYNFM.CFG is read afterwards. WYN and
    // WYNDRIVES are set only for this command, and exec lets the program take the shell's place,
    // so the session ends with it.
    const std::string env = "cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                            test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec ";

    std::string screen;
    {
        // The session lives in its own block so that it is gone before the configuration is read
        // and WynFM is started.
        test::TmuxSession tmux;
        ASSERT_TRUE(tmux.Start(env + setup));
        ASSERT_TRUE(tmux.WaitFor("Kestral Shell Configuration Utility", &screen)) << screen;
        // Colours: "Directory Window" one step right on the grid, 1Fh -> 20h, then Save.
        tmux.SendKeys("c");
        ASSERT_TRUE(tmux.WaitFor("Colours...", &screen)) << screen;
        tmux.SendKeys("c");
        ASSERT_TRUE(tmux.WaitFor("Color Selection", &screen)) << screen;
        tmux.SendKeys("Right");
        // Alt-S presses Save, and the dialog disappearing shows that the key took effect.
        tmux.SendKeys("M-s");
        ASSERT_TRUE(tmux.WaitGone("Color Selection", &screen)) << screen;
        // Function keys: F2 alone gets the label "Disk".
        tmux.SendKeys("c");
        ASSERT_TRUE(tmux.WaitFor("Function keys...", &screen)) << screen;
        tmux.SendKeys("f");
        ASSERT_TRUE(tmux.WaitFor("Configure Function Keys", &screen)) << screen;
        tmux.SendKeys("F2");
        ASSERT_TRUE(tmux.WaitFor("Edit Function Keys", &screen)) << screen;
        // The label must read exactly Disk, as the overview then shows "F2 Disk", and C-y is sent
        // before the typing for that.
        tmux.SendKeys("C-y");
        tmux.SendText("Disk");
        tmux.SendKeys("M-o");
        ASSERT_TRUE(tmux.WaitGone("Edit Function Keys", &screen)) << screen;
        ASSERT_TRUE(tmux.WaitFor("F2 Disk", &screen)) << screen;
        // Enter saves the overview, as its bottom-line hint says.
        tmux.SendKeys("Enter");
        ASSERT_TRUE(tmux.WaitGone("Configure Function Keys", &screen)) << screen;
        LeaveSaving(tmux);
        // A failed ASSERT in LeaveSaving returned only from LeaveSaving, so this return stops the
        // test as well.
        if (::testing::Test::HasFatalFailure()) return;
    }
    const std::string cfg = dir.ReadFile("WYNFM.CFG");
    // The exact size is checked first, so the offsets below fall inside a file of the expected
    // length.
    ASSERT_EQ(cfg.size(), 11913u);
    // 20h is the grid value one step right of 1Fh.
    EXPECT_EQ(static_cast<uint8_t>(cfg[85 + 239]), 0x20);
    // Text is stored with a count byte first: 04h, then the four characters of Disk.
    EXPECT_EQ(cfg.substr(85 + 264, 5), std::string("\x04" "Disk"));

    test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start(env + wynfm));
    ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
    EXPECT_NE(screen.find("F2 Disk"), std::string::npos) << screen;
    // The panel frame in the new "Directory Window" colour: black on green.
    const std::string coloured = tmux.Tmux("capture-pane -p -e");
    // rfind from position 0 is a prefix test: the pane captured with escapes must begin with this
    // colour sequence.
    EXPECT_EQ(coloured.rfind("\x1b[30m\x1b[42m", 0), 0u) << coloured.substr(0, 40);
    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

// The screen-saver dialog: Enter in its last text field accepts it; Esc with a
// change made asks before the change is dropped.
TEST(SetupWynEndToEnd, TheScreenSaverDialogAcceptsOnEnterAndAsksOnEsc) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string setup = wyn::TestBinaryDir() + "/setupwyn";
    ASSERT_EQ(access(setup.c_str(), X_OK), 0) << setup << " is not built";
    test::TempDir dir;
    test::TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                           test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + setup));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("Kestral Shell Configuration Utility", &screen)) << screen;
    const auto openDialog = [&] {
        tmux.SendKeys("c");
        ASSERT_TRUE(tmux.WaitFor("Screen saver...", &screen)) << screen;
        tmux.SendKeys("s");
        ASSERT_TRUE(tmux.WaitFor("Configure Screen Saver", &screen)) << screen;
    };
    openDialog();
    // Two Tabs reach the last text field, where Enter is expected to accept the dialog.
    tmux.SendKeys("Tab Tab");
    tmux.SendText("saver");
    tmux.SendKeys("Enter");
    ASSERT_TRUE(tmux.WaitGone("Configure Screen Saver", &screen)) << "Enter in the last field accepts\n" << screen;

    openDialog();
    // The second opening changes the first field to 9 and then leaves with Esc, and answering n
    // drops the change.
    tmux.SendKeys("C-y");
    tmux.SendText("9");
    tmux.SendKeys("Escape");
    ASSERT_TRUE(tmux.WaitFor("Keep the changes?", &screen)) << screen;
    tmux.SendKeys("n");
    ASSERT_TRUE(tmux.WaitGone("Configure Screen Saver", &screen)) << screen;

    LeaveSaving(tmux);
    if (::testing::Test::HasFatalFailure()) return;
    const std::string cfg = dir.ReadFile("WYNFM.CFG");
    ASSERT_EQ(cfg.size(), 11913u);
    // "saver" is stored as 05h followed by its five characters.
    EXPECT_EQ(cfg.substr(85 + 196, 6), std::string("\x05" "saver"));
    EXPECT_NE(static_cast<uint8_t>(cfg[85 + 194]), 9) << "the dropped change stays dropped";
}

}  // namespace
}  // namespace wyn
