// The built vesk program in a real terminal (tmux): screen commands paint into
// the shell's terminal at their places without moving the cursor, CLS and
// GOTOXY move it, CURSOR shows and hides it, and key waits read the terminal
// key by key without echo. Skipped where tmux is missing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/sgr_parser.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/test_paths.h"

namespace WYN_FILE_LOCAL {

const std::string kVesk = wyn::TestBinaryDir() + "/vesk";

// One private tmux server running a shell script in an 80 x 25 pane.
class Pane {
public:

    const wyn::test::TempDir& Dir() const { return dir_; }
    // Runs the script in the pane; false when tmux could not start.
    bool Start(const std::string& script) {
        dir_.WriteFile("run.sh", script);
        return tmux_.Start("cd " + wyn::test::ShellQuoteForTest(dir_.path()) + " && exec sh run.sh");
    }
    std::string Tmux(const std::string& args, int* status = nullptr) {
        return tmux_.Tmux(args, status);
    }

    // The pane as a grid of cells with their colours.
    wyn::test::SgrScreen Capture() { return tmux_.Cells(); }
    static std::string RowText(const wyn::test::SgrScreen& s, int row) {
        std::string t;
        for (int c = 1; c <= 80; ++c) {
            char32_t ch = s.At(c, row).ch;
            t += ch < 0x80 ? static_cast<char>(ch) : '#';
        }
        return t;
    }
    std::string AllText() {
        const wyn::test::SgrScreen s = Capture();
        std::string t;
        for (int r = 1; r <= 25; ++r) t += RowText(s, r) + "\n";
        return t;
    }
    // Waits until the pane shows text somewhere; gives up at the deadline.
    bool WaitFor(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            if (AllText().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    // Waits until a program in the pane has its terminal without echo (reading key by key).
    bool WaitForEchoOff() {
        const std::string tty = Tmux("display -p '#{pane_tty}'");
        const std::string modes = "stty -a -F " + wyn::test::ShellQuoteForTest(tty.substr(0, tty.find('\n'))) +
                                  " 2>/dev/null | grep -q -- ' -echo '";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            if (std::system(modes.c_str()) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    // cursor_x, cursor_y (1-based) and whether it is shown.
    void Cursor(int& col, int& row, bool& shown) {
        const std::string s = Tmux("display -p '#{cursor_x} #{cursor_y} #{cursor_flag}'");
        int x = -1, y = -1, f = -1;
        std::sscanf(s.c_str(), "%d %d %d", &x, &y, &f);
        col = x + 1;
        row = y + 1;
        shown = f == 1;
    }

private:
    wyn::test::TempDir dir_;
    wyn::test::TmuxSession tmux_;
};

class VeskInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
        if (access(kVesk.c_str(), X_OK) != 0) GTEST_SKIP() << kVesk << " is not built";
    }
};

constexpr int kBlack = 0, kRed = 1, kBlue = 4, kDarkGray = 8, kLightRed = 9, kYellow = 11;

TEST_F(VeskInTmux, BoxWithShadowAndColouredWriteKeepTheCursor) {
    Pane pane;
    // The last WRITE stands right of the bottom shadow, so that the capture shows that row's colours.
    ASSERT_TRUE(pane.Start("printf 'top line\\n'\n" + kVesk + " box 3 5 20 10 yellow blue 2 shadow\n" + kVesk +
                           " write 5 7 lightred black 'Hi there'\n" + kVesk +
                           " write 30 11 '\"end\"'\nprintf 'after\\nDONE'\nsleep 60\n"));
    ASSERT_TRUE(pane.WaitFor("DONE")) << pane.AllText();
    const wyn::test::SgrScreen s = pane.Capture();

    // The shell's lines follow each other: the painting did not move the cursor.
    EXPECT_EQ(Pane::RowText(s, 1).substr(0, 8), "top line");
    EXPECT_EQ(Pane::RowText(s, 2).substr(0, 5), "after");
    int col, row;
    bool shown;
    pane.Cursor(col, row, shown);
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 3);

    // Border type 2 (double lines), yellow on blue, blank interior.
    EXPECT_EQ(s.At(3, 5).ch, U'\u2554');
    EXPECT_EQ(s.At(10, 5).ch, U'\u2550');
    EXPECT_EQ(s.At(20, 5).ch, U'\u2557');
    EXPECT_EQ(s.At(3, 8).ch, U'\u2551');
    EXPECT_EQ(s.At(3, 10).ch, U'\u255A');
    EXPECT_EQ(s.At(20, 10).ch, U'\u255D');
    EXPECT_EQ(s.At(3, 5).fg, kYellow);
    EXPECT_EQ(s.At(3, 5).bg, kBlue);
    EXPECT_EQ(s.At(15, 9).ch, U' ');
    EXPECT_EQ(s.At(15, 9).bg, kBlue);
    // The text at its place, in its colours.
    EXPECT_EQ(Pane::RowText(s, 7).substr(4, 8), "Hi there");
    EXPECT_EQ(s.At(5, 7).fg, kLightRed);
    EXPECT_EQ(s.At(5, 7).bg, kBlack);
    // The shadow: two columns on the right and the row below, dark grey on black.
    // (Runs of blanks are erased, and an erased cell keeps only its background.)
    for (int r = 6; r <= 11; ++r) {
        EXPECT_EQ(s.At(21, r).bg, kBlack) << r;
        EXPECT_EQ(s.At(22, r).bg, kBlack) << r;
    }
    EXPECT_EQ(s.At(22, 6).fg, kDarkGray);
    EXPECT_EQ(s.At(4, 11).bg, kBlack);
    EXPECT_EQ(s.At(20, 11).bg, kBlack);
    EXPECT_EQ(Pane::RowText(s, 11).substr(29, 3), "end");
    // Nothing outside it was touched.
    EXPECT_EQ(s.At(23, 6).bg, -1);
    EXPECT_EQ(s.At(3, 11).bg, -1);
    EXPECT_EQ(s.At(25, 11).bg, -1);
}

TEST_F(VeskInTmux, ClsInColourGotoxyAndCursor) {
    Pane pane;
    pane.Dir().WriteFile("cls.bcl", "COLOR WHITE RED\r\nCLS\r\nWRITE 10 3 YELLOW BLUE \"Hi\"\r\nGOTOXY 5 12\r\n");
    ASSERT_TRUE(pane.Start("printf 'junk\\n'\n" + kVesk + " @cls /quiet\nprintf X\n" + kVesk +
                           " cursor 32 0\nprintf Y\nread x\n" + kVesk + " cursor 6 7\nprintf CURSOR-BACK\nsleep 60\n"));
    ASSERT_TRUE(pane.WaitFor("XY")) << pane.AllText();
    EXPECT_EQ(Pane::RowText(pane.Capture(), 12).substr(4, 2), "XY");
    wyn::test::SgrScreen s = pane.Capture();

    // CLS erased everything in the background of COLOR and took the cursor home;
    // GOTOXY put it where the shell then wrote.
    EXPECT_EQ(Pane::RowText(s, 1).substr(0, 4), "    ");
    // (tmux's capture leaves out erased cells at a line's end: the colour shows before text.)
    EXPECT_EQ(s.At(1, 3).bg, kRed);
    EXPECT_EQ(s.At(3, 12).bg, kRed);
    EXPECT_EQ(Pane::RowText(s, 3).substr(9, 2), "Hi");
    EXPECT_EQ(s.At(10, 3).fg, kYellow);
    EXPECT_EQ(s.At(10, 3).bg, kBlue);
    EXPECT_EQ(s.At(11, 3).bg, kBlue);

    // CURSOR 32 0 hides the cursor without moving it.
    int col, row;
    bool shown = true;
    pane.Cursor(col, row, shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(col, 7);
    EXPECT_EQ(row, 12);

    pane.Tmux("send-keys Enter");
    ASSERT_TRUE(pane.WaitFor("CURSOR-BACK")) << pane.AllText();
    pane.Cursor(col, row, shown);
    EXPECT_TRUE(shown);
}

TEST_F(VeskInTmux, KeyWaitsReadTheTerminalWithoutEcho) {
    // The usage summary waits at "-more-" for a key; DELAYKEY ends at a key and consumes it.
    Pane pane;
    ASSERT_TRUE(pane.Start(kVesk + "\nprintf 'SUMMARY-SHOWN\\n'\n" + kVesk +
                           " delaykey 1500\nprintf KEY-ENDED\nIFS= read -r x; printf '[%s]' \"$x\"\nsleep 60\n"));
    ASSERT_TRUE(pane.WaitFor("-more-")) << pane.AllText();
    pane.Tmux("send-keys q");
    ASSERT_TRUE(pane.WaitFor("SUMMARY-SHOWN")) << pane.AllText();
    const std::string text = pane.AllText();
    EXPECT_NE(text.find(" Where command is one of"), std::string::npos) << text;
    EXPECT_EQ(text.find("-more-"), std::string::npos) << text;
    EXPECT_EQ(text.find('q'), std::string::npos) << "the key was echoed\n" << text;

    // Once DELAYKEY holds the terminal without echo, the key ends its 15 seconds at once.
    ASSERT_TRUE(pane.WaitForEchoOff()) << pane.AllText();
    const auto start = std::chrono::steady_clock::now();
    pane.Tmux("send-keys x");
    ASSERT_TRUE(pane.WaitFor("KEY-ENDED")) << pane.AllText();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // The shell's next read sees only the line end typed now: the key went to DELAYKEY.
    pane.Tmux("send-keys Enter");
    ASSERT_TRUE(pane.WaitFor("[]")) << pane.AllText();
    EXPECT_EQ(pane.AllText().find("xKEY-ENDED"), std::string::npos) << "the key was echoed";
}

}  // namespace
