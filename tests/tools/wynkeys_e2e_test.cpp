// wynkeys in a real terminal: tmux runs it, sends keys the way tmux sends them
// to any program, and the screen must show the BIOS codes and key codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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

std::string StripEscapes(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
            i += 2;
            while (i < s.size() && !(s[i] >= 0x40 && s[i] <= 0x7E)) ++i;
            continue;
        }
        out += s[i];
    }
    return out;
}

class TmuxSession {
public:
    TmuxSession() {
        socket_ = "wyn-e2e-" + std::to_string(getpid()) + "-" + std::to_string(std::rand());
    }
    ~TmuxSession() { Tmux("kill-server", nullptr); }

    std::string Tmux(const std::string& args, int* status = nullptr) {
        return Run("env -u TMUX tmux -f /dev/null -L " + socket_ + " " + args + " 2>/dev/null", status);
    }
    std::string Screen() { return StripEscapes(Tmux("capture-pane -p -e")); }

    // Polls the pane until it shows text; gives up at the deadline.
    bool WaitFor(const std::string& text, std::string* screen, int ms = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            *screen = Screen();
            if (screen->find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

private:
    std::string socket_;
};

TEST(WynkeysEndToEnd, ShowsTheCodesTmuxKeysGive) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const std::string binary = WYN_BINARY_DIR "/wynkeys";
    ASSERT_EQ(access(binary.c_str(), X_OK), 0) << binary << " is not built";

    TmuxSession tmux;
    int status = 0;
    tmux.Tmux("new-session -d -x 80 -y 25 'exec " + binary + "'", &status);
    ASSERT_EQ(status, 0) << "tmux could not start";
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
        tmux.Tmux("has-session", &status);
        if (status != 0) {
            ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(ended) << tmux.Screen();
}

}  // namespace
