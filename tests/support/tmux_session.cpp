/*
 * Drives a program inside a detached tmux session on a private server socket, so tests can type
 * keys and read the screen. Every command goes through Tmux, which names the socket and ignores
 * any tmux configuration. Start must come first, since Cells builds its grid from the size Start
 * stores. The Wait helpers poll Screen every 20 ms until a condition holds or the time runs out,
 * and the destructor kills the whole private server.
 */
#include "support/tmux_session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace wyn::test {

namespace {
std::string Run(const std::string& cmd, int* status) {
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
}  // namespace

bool TmuxAvailable() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string ShellQuoteForTest(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

TmuxSession::TmuxSession() {
    static int counter = 0;
    // The pid and a counter make the socket name unique across processes and across sessions
    // within one.
    socket_ = "wyn-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

TmuxSession::~TmuxSession() { Tmux("kill-server"); }

std::string TmuxSession::Tmux(const std::string& args, int* status) {
    // Unsetting TMUX lets this work when the tests themselves run inside tmux; -f /dev/null
    // ignores the user's configuration and -L gives this session its own server.
    return Run("env -u TMUX tmux -f /dev/null -L " + socket_ + " " + args + " 2>/dev/null", status);
}

bool TmuxSession::Start(const std::string& command, int cols, int rows) {
    cols_ = cols;
    rows_ = rows;
    int status = 0;
    // Since stderr is discarded, a failure shows only in the exit status.
    Tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " " + ShellQuoteForTest(command),
         &status);
    return status == 0;
}

// The keys go to the shell unquoted, so tmux key names such as Enter or C-c work, and the caller
// must quote anything the shell would split.
void TmuxSession::SendKeys(const std::string& keys) { Tmux("send-keys " + keys); }
// -l sends the text as typed characters, without looking up key names.
void TmuxSession::SendText(const std::string& literalText) { Tmux("send-keys -l " + ShellQuoteForTest(literalText)); }

// The capture keeps colour escapes through -e, and Screen strips them out again.
std::string TmuxSession::Screen() { return StripEscapes(Tmux("capture-pane -p -e")); }

SgrScreen TmuxSession::Cells() {
    // -N keeps the trailing spaces, so each row comes at its full width.
    const std::string text = Tmux("capture-pane -p -e -N");
    SgrScreen screen(cols_, rows_);
    size_t pos = 0;
    // Each line starts from the default colours, as capture-pane writes it.
    for (int row = 1; row <= rows_ && pos <= text.size(); ++row) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        // Each row starts with a reset and an absolute move to its first column, so colour left on
        // at the end of one line does not carry into the next, and a full-width line's pending
        // wrap is cancelled before the next row is drawn.
        screen.Feed("\x1b[0m\x1b[" + std::to_string(row) + ";1H" + text.substr(pos, end - pos));
        pos = end + 1;
    }
    return screen;
}

bool TmuxSession::WaitUntil(const std::function<bool(const std::string&)>& test, std::string* screen, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // do-while reads the screen at least once even with ms of 0, and when the wait fails *screen
    // holds the last capture.
    do {
        *screen = Screen();
        if (test(*screen)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool TmuxSession::WaitFor(const std::string& text, std::string* screen, int ms) {
    return WaitUntil([&](const std::string& s) { return s.find(text) != std::string::npos; }, screen, ms);
}

bool TmuxSession::WaitGone(const std::string& text, std::string* screen, int ms) {
    return WaitUntil([&](const std::string& s) { return s.find(text) == std::string::npos; }, screen, ms);
}

bool TmuxSession::WaitForEnd(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // has-session fails once the session has gone, which is what WaitForEnd waits for.
        Tmux("has-session", &status);
        if (status != 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace wyn::test
