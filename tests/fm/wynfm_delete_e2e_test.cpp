// Delete in a real terminal: F8 on a selected file with the Quick wipe removes
// it, leaves its neighbour alone, and the panel no longer lists it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/tmux_session.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(WynFmDeleteEndToEnd, QuickWipeOfASelectedFileRemovesItFromThePanel) {
    if (!test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    test::TempDir dir;
    dir.WriteFile("other.txt", "keep");
    dir.WriteFile("victim.txt", "secret");

    test::TmuxSession tmux;
    const std::string command = "cd " + test::ShellQuoteForTest(dir.path()) + " && WYN='C:\\' WYNDRIVES=" +
                                test::ShellQuoteForTest("C=" + dir.path() + ";Z=/") + " exec " + binary;
    ASSERT_TRUE(tmux.Start(command));
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("victim.txt", &screen)) << screen;

    tmux.SendKeys("Down Insert");  // select victim.txt
    tmux.SendKeys("F8");
    ASSERT_TRUE(tmux.WaitFor("Deletion Verification", &screen)) << screen;
    tmux.SendKeys("BTab BTab Down");  // from No back to the wipe methods: Quick
    ASSERT_TRUE(tmux.WaitFor("(\xE2\x80\xA2) Quick", &screen)) << screen;
    tmux.SendKeys("y");
    ASSERT_TRUE(tmux.WaitFor("About to delete \"victim.txt\" from path", &screen)) << screen;
    tmux.SendKeys("y");
    // The wipe flushes each pass to disk; on a busy machine that takes a while.
    ASSERT_TRUE(tmux.WaitGone("victim.txt", &screen, 30000)) << screen;
    for (int i = 0; i < 300 && dir.Exists("victim.txt"); ++i) usleep(100 * 1000);
    EXPECT_FALSE(dir.Exists("victim.txt"));
    EXPECT_EQ(dir.ReadFile("other.txt"), "keep");
    EXPECT_NE(screen.find("other.txt"), std::string::npos) << screen;

    // The panel may show the file gone while the deletion still looks for Esc between
    // its last steps, which takes (and drops) a key typed then: ask again until heard.
    bool asked = false;
    for (int i = 0; i < 10 && !asked; ++i) {
        tmux.SendKeys("C-q");
        asked = tmux.WaitFor("Exit the File Manager?", &screen, 3000);
    }
    ASSERT_TRUE(asked) << screen;
    tmux.SendKeys("y");
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

}  // namespace
}  // namespace wyn
