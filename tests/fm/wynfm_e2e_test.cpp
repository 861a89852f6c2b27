// WynFM in a real terminal: both panels show the fixture folder, keys move and
// switch, and quitting gives the terminal back.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(WynFmEndToEnd, ShowsTheFolderInBothPanelsAndQuits) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    dir.WriteFile("alpha.txt", "first line\n");
    dir.WriteFile("beta.doc", "x");
    dir.MakeDir("TOOLS");

    test::TmuxSession tmux;
    const std::string command = "cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                                test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
    ASSERT_TRUE(tmux.Start(command));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("alpha.txt", &screen)) << screen;
    EXPECT_NE(screen.find("TOOLS"), std::string::npos);
    EXPECT_NE(screen.find("beta.doc"), std::string::npos);
    EXPECT_NE(screen.find("Info"), std::string::npos);
    EXPECT_NE(screen.find("c:\\>"), std::string::npos);

    // A typed command's output stays on the screen beneath the panels when they come back.
    tmux.SendText("echo e2e-visible");
    tmux.SendKeys("Enter");
    const bool outputBelowPanels = tmux.WaitUntil(
        [](const std::string& s) {
            const size_t output = s.find("\ne2e-visible");
            const size_t panels = s.find("alpha.txt");
            return output != std::string::npos && panels != std::string::npos && panels < output;
        },
        &screen);
    ASSERT_TRUE(outputBelowPanels) << screen;

    // The right panel becomes a file list too (Ctrl-L), then Tab makes it active.
    tmux.SendKeys("C-l");
    tmux.SendKeys("Tab");
    const bool rightActive = tmux.WaitUntil(
        [](const std::string& s) {
            const std::string top = s.substr(0, s.find('\n'));
            const size_t inactive = top.find("\xE2\x95\xA1 Files");                 // "╡ Files"
            const size_t active = top.find("\xE2\x95\xA1\xE2\x96\xBA" "Files");  // "╡►Files"
            return inactive != std::string::npos && active != std::string::npos && inactive < active;
        },
        &screen);
    ASSERT_TRUE(rightActive) << screen;

    tmux.SendKeys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
    EXPECT_TRUE(dir.Exists("WYNFM.CFG"));
}

}  // namespace
}  // namespace wyn
