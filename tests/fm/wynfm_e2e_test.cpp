// WynFM in a real terminal: tmux runs it in a temporary folder mapped as C:,
// sends function keys with modifiers, Tab, Ins, an Alt-letter and a typed
// command the way a terminal sends them, and the screen and the folder must
// show what they did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace {

std::string Run(const std::string& cmd, int* status = nullptr) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

class TmuxServer {
public:
    TmuxServer() : socket_("wynfm-e2e-" + std::to_string(getpid()) + "-" + std::to_string(std::rand())) {}
    ~TmuxServer() { Tmux("kill-server"); }
    TmuxServer(const TmuxServer&) = delete;
    TmuxServer& operator=(const TmuxServer&) = delete;

    std::string Tmux(const std::string& args, int* status = nullptr) {
        return Run("env -u TMUX tmux -f /dev/null -L " + socket_ + " " + args + " 2>/dev/null", status);
    }
    void Keys(const std::string& keys) { Tmux("send-keys " + keys); }
    std::string Screen() { return Tmux("capture-pane -p"); }

    // Polls the pane until test(screen) holds; false at the deadline.
    template <typename Test>
    bool WaitUntil(Test test, std::string* screen, int ms = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            *screen = Screen();
            if (test(*screen)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    bool WaitFor(const std::string& text, std::string* screen) {
        return WaitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; }, screen);
    }
    bool WaitGone(const std::string& text, std::string* screen) {
        return WaitUntil([&](const std::string& s) { return s.find(text) == std::string::npos; }, screen);
    }

private:
    std::string socket_;
};

std::string FirstLine(const std::string& screen) { return screen.substr(0, screen.find('\n')); }

TEST(WynFmEndToEnd, KeysInARealTerminal) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = WYN_BINARY_DIR "/wynfm";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";
    wyn::test::TempDir dir;
    dir.WriteFile("readme.txt", "hello\n");
    dir.MakeDir("DOC");
    dir.WriteFile("start.sh", "cd '" + dir.path() + "' || exit 1\nexport WYN='C:\\'\nexport WYNDRIVES='C=" + dir.path() +
                                  ";Z=/'\nexport PROMPT='$p$g'\nexec '" + binary + "'\n");

    TmuxServer tmux;
    int status = 0;
    tmux.Tmux("new-session -d -x 80 -y 25 'sh " + dir / "start.sh" + "'", &status);
    ASSERT_EQ(status, 0) << "tmux could not start";
    std::string screen;
    ASSERT_TRUE(tmux.WaitFor("c:\\>", &screen)) << screen;
    ASSERT_NE(screen.find("readme.txt"), std::string::npos) << screen;

    // Ctrl-F3 twice: the right panel to QuickView and back to Info.
    tmux.Keys("C-F3");
    ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return FirstLine(s).find("QuickView") != std::string::npos; },
                               &screen))
        << screen;
    tmux.Keys("C-F3");
    ASSERT_TRUE(tmux.WaitUntil([](const std::string& s) { return FirstLine(s).find("QuickView") == std::string::npos; },
                               &screen))
        << screen;

    // Down to readme.txt and Ins: the Info panel counts one selected file.
    tmux.Keys("Down Insert");
    ASSERT_TRUE(tmux.WaitUntil(
        [](const std::string& s) {
            const size_t at = s.find("Selected:");
            return at != std::string::npos && s.substr(at, 30).find(" 1 ") != std::string::npos;
        },
        &screen))
        << screen;

    // Tab: the Info panel is the active one.
    tmux.Keys("Tab");
    ASSERT_TRUE(tmux.WaitFor("\u25BAInfo\u25C4", &screen)) << screen;
    tmux.Keys("Tab");
    ASSERT_TRUE(tmux.WaitFor("\u25BAFiles\u25C4", &screen)) << screen;

    // Shift-F8: the history is still empty.
    tmux.Keys("S-F8");
    ASSERT_TRUE(tmux.WaitFor("No previous commands.", &screen)) << screen;
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitGone("No previous commands.", &screen)) << screen;

    // Alt-D: a speed search lands on the directory.
    tmux.Keys("M-d");
    ASSERT_TRUE(tmux.WaitFor("Search Text: D", &screen)) << screen;
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Search Text:", &screen)) << screen;

    // A typed command runs in the folder and the panels show its file.
    tmux.Keys("-l 'echo made > out.txt'");
    ASSERT_TRUE(tmux.WaitFor("c:\\>echo made > out.txt", &screen)) << screen;
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("out.txt ", &screen)) << screen;
    EXPECT_EQ(dir.ReadFile("out.txt"), "made\n");

    // Shift-F8 again: the command is in the history window.
    tmux.Keys("S-F8");
    ASSERT_TRUE(tmux.WaitFor("Command History", &screen)) << screen;
    EXPECT_NE(screen.find("echo made > out.txt"), std::string::npos) << screen;
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitGone("Command History", &screen)) << screen;

    // Ctrl-Q and Yes: the program ends.
    tmux.Keys("C-q");
    ASSERT_TRUE(tmux.WaitFor("Exit the File Manager?", &screen)) << screen;
    tmux.Keys("y");
    EXPECT_TRUE(tmux.WaitUntil([&](const std::string&) { return tmux.Tmux("list-sessions").empty(); }, &screen))
        << screen;
}

}  // namespace
