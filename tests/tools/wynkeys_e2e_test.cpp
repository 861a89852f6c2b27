// wynkeys in a real terminal: tmux runs it, sends keys the way tmux sends them
// to any program, and the screen must show the BIOS codes and key codes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace WYN_FILE_LOCAL {

using wyn::test::TmuxSession;

TEST(WynkeysEndToEnd, ShowsTheCodesTmuxKeysGive) {
    if (!wyn::test::TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = wyn::TestBinaryDir() + "/wynkeys";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";

    TmuxSession tmux;
    ASSERT_TRUE(tmux.Start("exec " + binary)) << "tmux could not start";
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("Esc twice quits", &screen)) << screen;

    struct Case {
        const char* tmuxKey;
        const char* line;  // number, scan, ascii, key code, name
    } cases[] = {
        {"F5", "  1  key     3Fh   00h    191   F5"},
        {"S-F5", "  2  key     58h   00h    216   Shift-F5"},
        {"C-F5", "  3  key     62h   00h    226   Ctrl-F5"},
        {"M-F5", "  4  key     6Ch   00h    236   Alt-F5"},
        {"M-a", "  5  key     1Eh   00h    158   Alt-A"},
        {"C-PgUp", "  6  key     84h   00h    138   Ctrl-PgUp"},
    };
    for (const Case& c : cases) {
        tmux.Tmux(std::string("send-keys ") + c.tmuxKey);
        EXPECT_TRUE(tmux.WaitFor(c.line, &screen)) << c.tmuxKey << "\n" << screen;
    }

    tmux.Tmux("send-keys Escape Escape");
    // Esc twice ends the program, and with it the session.
    EXPECT_TRUE(tmux.WaitForEnd()) << tmux.Screen();
}

}  // namespace
