#include "platform/term/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/term/terminal_signals.h"
#include "platform/term/user_screen.h"

namespace wyn {

namespace {

// How long the modifiers of a key stand in for the shift flags on a terminal
// that cannot report modifier keys by themselves.
constexpr uint64_t kLastKeyFlagsMs = 1000;
// How long the terminal may take no output before it counts as gone.
constexpr int kTerminalGoneMs = 2000;
// TIOCLINUX subcode that reads the shift state of a Linux virtual console.
constexpr char kTioclGetShiftState = 6;

uint8_t FlagsFromMods(uint8_t mods) {
    uint8_t f = 0;
    if (mods & kModShift) f |= kLeftShift;
    if (mods & kModCtrl) f |= kCtrlFlag;
    if (mods & kModAlt) f |= kAltFlag;
    return f;
}

uint8_t ModsFromFlags(uint8_t flags) {
    uint8_t m = 0;
    if (flags & (kLeftShift | kRightShift)) m |= kModShift;
    if (flags & kCtrlFlag) m |= kModCtrl;
    if (flags & kAltFlag) m |= kModAlt;
    return m;
}

std::string TooSmallText(int cols, int rows, int needRows) {
    return "The terminal is too small: " + std::to_string(cols) + " x " + std::to_string(rows) +
           ". This program needs at least 80 columns and " + std::to_string(needRows) +
           " rows. Please make the window larger.";
}

}  // namespace

uint64_t TerminalConsole::NowMs() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::unique_ptr<TerminalConsole> TerminalConsole::Open(int rows, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    UniqueFd fd(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) return fail(std::string("cannot open the terminal: ") + std::strerror(errno));
    termios saved{};
    if (!isatty(fd.Get()) || tcgetattr(fd.Get(), &saved) != 0)
        return fail("the controlling terminal cannot be put in raw mode");
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) return fail(std::string("cannot create a pipe: ") + std::strerror(errno));
    UniqueFd wakeRead(pipeFds[0]), wakeWrite(pipeFds[1]);
    if (!InstallTerminalSignals(wakeWrite.Get(), true)) return fail("the terminal is already in use by this program");
    std::unique_ptr<TerminalConsole> c(
        new TerminalConsole(std::move(fd), saved, rows, std::move(wakeRead), std::move(wakeWrite)));
    c->Enter();
    return c;
}

std::unique_ptr<Console> OpenTerminalConsole(int rows, std::string* error) {
    return TerminalConsole::Open(rows, error);
}

TerminalConsole::TerminalConsole(UniqueFd fd, const termios& saved, int rows, UniqueFd wakeRead, UniqueFd wakeWrite)
    : fd_(std::move(fd)),
      saved_(saved),
      raw_(saved),
      wakeRead_(std::move(wakeRead)),
      wakeWrite_(std::move(wakeWrite)),
      video_(rows),
      decoder_((saved.c_cc[VERASE] == 0x08) ? 0x08 : 0x7F) {
    raw_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    raw_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw_.c_cflag |= CS8;
    raw_.c_cc[VMIN] = 1;
    raw_.c_cc[VTIME] = 0;

    char arg = kTioclGetShiftState;
    linuxVt_ = ioctl(fd_.Get(), TIOCLINUX, &arg) == 0;
    const char* term = std::getenv("TERM");
    // The Linux console misreads the kitty push sequence; everyone else ignores what they do not know.
    useKitty_ = !linuxVt_ && !(term && std::strcmp(term, "linux") == 0);
}

TerminalConsole::~TerminalConsole() {
    // Nothing typed or clicked into this program may reach the shell that comes next.
    if (active_ && !closed_) DropInputUntilQuiet();
    Leave();
    tcflush(fd_.Get(), TCIFLUSH);
    UninstallTerminalSignals();  // before the wake pipe closes with the members
}

namespace {
// What a child may have changed and a full-screen program relies on: scroll region,
// origin mode, insert mode, cursor-key and keypad modes, character sets and attributes.
// A soft reset by its parts, since terminals differ in what their own one resets.
constexpr std::string_view kModesReset = "\x1b[4l\x1b[?1l\x1b>\x1b(B\x0f\x1b[0m";
// On the alternate screen the cursor may go home with the scroll region and origin mode.
constexpr std::string_view kRegionReset = "\x1b[r\x1b[?6l";
// On the normal screen the cursor marks where the shell's next line goes: resetting the
// scroll region homes it, so it is saved around that. Origin mode is left as it is there:
// leaving it homes the cursor too, and over the whole screen it changes nothing.
constexpr std::string_view kRegionResetKeepingCursor = "\x1b" "7" "\x1b[r" "\x1b" "8";
// A status request; the terminal answers it after everything it sent before.
constexpr std::string_view kStatusRequest = "\x1b[5n";
constexpr int kStatusAnswerMs = 500;
}  // namespace

std::string TerminalConsole::EnterBytes() const {
    // Reset on both screens: some terminals keep the modes per screen.
    std::string s(kRegionResetKeepingCursor);
    s += kModesReset;
    s += "\x1b[?1049h";
    s += kRegionReset;
    s += kModesReset;
    s += "\x1b[?7l\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?1004h";
    if (useKitty_) s += "\x1b[>15u\x1b[?u";  // kitty: disambiguate, event types, alternate keys, all keys
    return s;
}

std::string TerminalConsole::ReportsOffBytes() const {
    // CAN first: a signal may strike in the middle of a sequence being written.
    std::string s = "\x18\x1b[?1004l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
    if (useKitty_) s += "\x1b[<u";
    return s;
}

std::string TerminalConsole::LeaveBytes() const {
    std::string s = ReportsOffBytes();
    s += kRegionReset;
    s += kModesReset;
    s += "\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";
    s += kRegionResetKeepingCursor;
    s += kModesReset;
    return s;
}

void TerminalConsole::DropInputUntilQuiet() {
    // A mouse release or key release the terminal sent before it saw reporting switched
    // off is still on its way; all of it comes before the answer to a status request.
    WriteAll(ReportsOffBytes() + std::string(kStatusRequest));
    if (closed_) return;
    const uint64_t start = NowMs();
    std::string tail;
    for (;;) {
        char buf[256];
        const ssize_t n = read(fd_.Get(), buf, sizeof buf);
        if (n > 0) {
            tail.append(buf, static_cast<size_t>(n));
            // "ESC [ 0 n" (ready) or "ESC [ 3 n" (malfunction): either is the answer.
            if (tail.find("\x1b[0n") != std::string::npos || tail.find("\x1b[3n") != std::string::npos) return;
            if (tail.size() > 8) tail.erase(0, tail.size() - 8);
            continue;
        }
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;
        const uint64_t elapsed = NowMs() - start;
        if (elapsed >= static_cast<uint64_t>(kStatusAnswerMs)) return;
        pollfd p{fd_.Get(), POLLIN, 0};
        poll(&p, 1, kStatusAnswerMs - static_cast<int>(elapsed));
    }
}

void TerminalConsole::Enter() {
    if (active_) return;
    tcsetattr(fd_.Get(), TCSADRAIN, &raw_);
    ArmTerminalRestore(fd_.Get(), saved_, raw_, EnterBytes(), LeaveBytes());
    active_ = true;
    WriteAll(EnterBytes());
    decoder_.Reset();
    renderer_.Invalidate();
    tooSmallShown_ = false;
    UpdateSize();
}

void TerminalConsole::Leave(std::string_view thenShow) {
    if (!active_) return;
    WriteAll(LeaveBytes() + std::string(thenShow));
    tcsetattr(fd_.Get(), TCSADRAIN, &saved_);
    DisarmTerminalRestore();
    active_ = false;
}

void TerminalConsole::Suspend() {
    Flush();
    // The child finds the DOS screen on the terminal's normal screen, with the cursor
    // where its output goes, as a DOS program found the screen its parent left.
    Leave(UserScreenBytes(video_, termCols_));
    decoder_.Reset();
    keys_.clear();
    mice_.clear();
}

void TerminalConsole::Resume() {
    // Whatever the child left unread is not meant for us.
    tcflush(fd_.Get(), TCIFLUSH);
    Enter();
    Flush();
}

void TerminalConsole::UpdateSize() {
    winsize ws{};
    if (ioctl(fd_.Get(), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
        (ws.ws_col != termCols_ || ws.ws_row != termRows_)) {
        termCols_ = ws.ws_col;
        termRows_ = ws.ws_row;
        ++sizeGeneration_;
    }
    tooSmallShown_ = false;
    renderer_.SetTerminalWidth(termCols_);
    renderer_.Invalidate();
}

void TerminalConsole::WriteAll(std::string_view bytes) {
    // A terminal that takes nothing for that long, or hangs up, is gone.
    if (::wyn::WriteAll(fd_.Get(), bytes, true, kTerminalGoneMs) != 0) closed_ = true;
}

void TerminalConsole::Flush() {
    if (!active_ || closed_) return;
    // The program may change its row count at any time, so this is decided at every flush.
    const bool small = termCols_ < VideoModel::kCols || termRows_ < video_.Rows();
    if (small != tooSmall_) {
        tooSmall_ = small;
        tooSmallShown_ = false;
        renderer_.Invalidate();
    }
    if (tooSmall_) {
        if (tooSmallShown_) return;
        std::string text = TooSmallText(termCols_, termRows_, video_.Rows());
        std::string s = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
        // Word-wrap to the width there is.
        const size_t width = static_cast<size_t>(std::max(termCols_, 10));
        size_t line = 0;
        int row = 1;
        for (size_t i = 0; i < text.size() && row <= termRows_;) {
            size_t end = text.find(' ', i);
            if (end == std::string::npos) end = text.size();
            size_t len = end - i;
            if (line > 0 && line + 1 + len > width) {
                s += "\r\n";
                ++row;
                line = 0;
            } else if (line > 0) {
                s += ' ';
                ++line;
            }
            s.append(text, i, std::min(len, width));
            line += std::min(len, width);
            i = end + 1;
        }
        WriteAll(s);
        tooSmallShown_ = true;
        return;
    }
    out_.clear();
    renderer_.Render(video_, pointer_, out_);
    if (!out_.empty()) WriteAll(out_);
    pointerMoved_ = false;
}

uint8_t TerminalConsole::VtShiftFlags() const {
    char arg = kTioclGetShiftState;
    if (ioctl(fd_.Get(), TIOCLINUX, &arg) != 0) return 0;
    const auto s = static_cast<uint8_t>(arg);
    // Kernel bits: 0 shift, 1 AltGr, 2 ctrl, 3 alt, 4 left shift, 5 right shift, 6/7 left/right ctrl.
    uint8_t f = 0;
    if (s & 0x10) f |= kLeftShift;
    if (s & 0x20) f |= kRightShift;
    if ((s & 0x01) && !(f & (kLeftShift | kRightShift))) f |= kLeftShift;
    if (s & (0x04 | 0x40 | 0x80)) f |= kCtrlFlag;
    if (s & (0x08 | 0x02)) f |= kAltFlag;
    return f;
}

uint8_t TerminalConsole::ShiftFlags() {
    Pump();
    uint8_t flags;
    if (decoder_.KittyActive()) {
        flags = decoder_.HeldShiftFlags();
    } else if (linuxVt_) {
        flags = VtShiftFlags();
    } else {
        flags = NowMs() - lastKeyMs_ < kLastKeyFlagsMs ? lastKeyFlags_ : 0;
    }
    return static_cast<uint8_t>(flags | insertState_);
}

const char* TerminalConsole::ShiftSource() const {
    if (decoder_.KittyActive()) return "kitty";
    if (linuxVt_) return "linux-vt";
    return "last-key";
}

void TerminalConsole::TakeEvents() {
    while (std::optional<TermEvent> e = decoder_.Next()) {
        switch (e->type) {
            case TermEvent::Type::Key: {
                KeyEvent k = e->key;
                uint8_t mods = e->mods;
                // The Linux console sends the same bytes for Left and Ctrl-Left; its shift state tells them apart.
                if (linuxVt_ && !e->modsKnown && e->name != TermKey::Char && e->name != TermKey::KpDigit) {
                    mods = ModsFromFlags(VtShiftFlags());
                    if (std::optional<KeyEvent> withMods = BiosKeyFor(e->name, e->cp, mods)) k = *withMods;
                }
                if (k.scan == 0x52 && k.ascii == 0) insertState_ ^= kInsertFlag;
                lastKeyFlags_ = FlagsFromMods(mods);
                lastKeyMs_ = NowMs();
                keys_.push_back(k);
                break;
            }
            case TermEvent::Type::Mouse: {
                MouseEvent m = e->mouse;
                m.col = std::clamp(m.col, 1, VideoModel::kCols);
                m.row = std::clamp(m.row, 1, video_.Rows());
                if (m.col != pointer_.col || m.row != pointer_.row) pointerMoved_ = true;
                pointer_.col = m.col;
                pointer_.row = m.row;
                // Moves only carry the pointer along; the programs wait for button events.
                if (m.kind != MouseEvent::Kind::Move) mice_.push_back(m);
                break;
            }
            case TermEvent::Type::FocusOut:
                lastKeyFlags_ = 0;
                break;
            case TermEvent::Type::Modifiers:
            case TermEvent::Type::FocusIn:
            case TermEvent::Type::KittyReply:
                break;
        }
    }
}

bool TerminalConsole::Pump() {
    if (!active_) return false;
    // Looked at on every read, not only in WaitInput: a long operation never waits,
    // and keys typed ahead are read without a wait, yet the program must learn of
    // a resize before it handles them.
    const bool woke = TakeWake();
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd_.Get(), buf, sizeof buf);
        if (n > 0) {
            decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)));
            if (decoder_.Pending()) pendingSince_ = NowMs();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (n < 0 && errno != EAGAIN)) closed_ = true;  // end of input or hang-up
        break;
    }
    if (decoder_.Pending() && (closed_ || NowMs() - pendingSince_ >= KeyDecoder::kEscTimeoutMs))
        decoder_.FlushTimeout();
    TakeEvents();
    return woke;
}

bool TerminalConsole::TakeWake() {
    char buf[64];
    bool woke = false;
    while (read(wakeRead_.Get(), buf, sizeof buf) > 0) woke = true;
    // A resize or a continue after a stop: measure again; everything is repainted at
    // the next flush, after the program has had a chance to fit its screen to the size.
    if (woke) UpdateSize();
    return woke;
}

bool TerminalConsole::WaitInput(int timeoutMs) {
    if (StopSignal() != 0) return true;
    if (!active_) {
        // Handed to a child: nothing to read, so only let the time pass.
        poll(nullptr, 0, timeoutMs < 0 ? 100 : timeoutMs);
        return false;
    }
    Flush();
    const uint64_t start = NowMs();
    for (;;) {
        const bool woke = Pump();
        if (!keys_.empty() || !mice_.empty() || closed_ || StopSignal() != 0) return true;
        // Back to the caller at once: a new size may call for a new layout.
        if (woke) return false;
        if (pointerMoved_ && pointer_.Visible()) Flush();
        pointerMoved_ = false;
        int wait = -1;
        if (timeoutMs >= 0) {
            const uint64_t elapsed = NowMs() - start;
            if (elapsed >= static_cast<uint64_t>(timeoutMs)) return false;
            wait = timeoutMs - static_cast<int>(elapsed);
        }
        if (decoder_.Pending()) {
            const uint64_t since = NowMs() - pendingSince_;
            const int left = since >= KeyDecoder::kEscTimeoutMs ? 0 : KeyDecoder::kEscTimeoutMs - static_cast<int>(since);
            wait = wait < 0 ? left : std::min(wait, left);
        }
        pollfd p[2] = {{fd_.Get(), POLLIN, 0}, {wakeRead_.Get(), POLLIN, 0}};
        const int r = poll(p, 2, wait);
        if (r < 0 && errno != EINTR) return false;
        if (r > 0 && (p[1].revents & POLLIN) && TakeWake()) return false;
        if (r > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p[0].revents & POLLIN)) closed_ = true;
    }
}

bool TerminalConsole::KeyWaiting() {
    Pump();
    return !keys_.empty() || closed_ || StopSignal() != 0;
}

std::optional<KeyEvent> TerminalConsole::ReadKey() {
    Pump();
    if (StopSignal() != 0) return KeyEvent{0x01, 0x1B};
    if (!keys_.empty()) {
        KeyEvent k = keys_.front();
        keys_.pop_front();
        return k;
    }
    if (closed_) return KeyEvent{0x01, 0x1B};
    return std::nullopt;
}

bool TerminalConsole::MouseWaiting() {
    Pump();
    return !mice_.empty() && StopSignal() == 0;
}

std::optional<MouseEvent> TerminalConsole::ReadMouse() {
    Pump();
    if (mice_.empty()) return std::nullopt;
    MouseEvent m = mice_.front();
    mice_.pop_front();
    return m;
}

void TerminalConsole::Beep(int, int) {
    if (active_) WriteAll("\a");
}

}  // namespace wyn
