// wynkeys: shows how the keyboard and the mouse of this terminal arrive in the
// programs: each key with its BIOS scan code, its character and its one-byte
// key code, the shift flags as they change, and mouse button events. Handy
// when a terminal sends something odd. Esc twice quits.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "kit/input.h"
#include "platform/program_info.h"
#include "platform/stop_request.h"
#include "platform/term/terminal_console.h"

namespace wyn {
namespace {

// Display attributes: title bar, plain text, labels, a set and a clear shift flag, log lines, and
// the newest log line.
constexpr uint8_t kTitle = 0x1F, kText = 0x07, kLabel = 0x0B, kOn = 0x2F, kOff = 0x08, kLog = 0x07, kNew = 0x0E;
// The log starts at row 7, below the frame DrawFrame paints on rows 1 to 6.
constexpr int kLogTop = 7;

// Only the low byte is printed, as two upper-case hex digits.
std::string Hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
    return buf;
}

std::string Numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// A readable name for a key code.
std::string KeyName(uint8_t code) {
    // Indexed by code minus kHome; the null slots are codes in that range without a name, which
    // fall through to the checks below.
    static const char* const kNav[] = {"Home", "Up", "PgUp", nullptr, "Left", nullptr, "Right", nullptr, "End",
                                       "Down", "PgDn", "Ins", "Del"};
    // Indexed by code minus kCtrlLeft, so its order has to follow the key codes from kCtrlLeft to
    // kCtrlHome.
    static const char* const kCtrlNav[] = {"Ctrl-Left", "Ctrl-Right", "Ctrl-End", "Ctrl-PgDn", "Ctrl-Home"};
    if (code == key::kEsc) return "Esc";
    if (code == key::kEnter) return "Enter";
    if (code == key::kTab) return "Tab";
    if (code == key::kBackspace) return "Backspace";
    if (code == 127) return "Ctrl-Backspace";
    if (code == 28) return "Ctrl-\\";
    // The named keys above are checked first, so any of them that lies between 1 and 26 keeps its
    // name instead of a Ctrl letter; code 3 gives "Ctrl-C".
    if (code >= 1 && code <= 26) {
        std::string name = "Ctrl-";
        name.push_back(static_cast<char>('A' + code - 1));
        return name;
    }
    if (code >= 32 && code < 127) {
        // A printable code is shown in quotes, e.g. 65 gives 'A'.
        std::string name(3, '\'');
        name[1] = static_cast<char>(code);
        return name;
    }
    if (code == key::kShiftTab) return "Shift-Tab (or Ctrl-F11)";
    if (code >= key::kF1 && code <= key::kF10) return Numbered("F", code - key::kF1 + 1);
    if (code >= key::kShiftF1 && code < key::kShiftF1 + 10) return Numbered("Shift-F", code - key::kShiftF1 + 1);
    if (code >= key::kCtrlF1 && code < key::kCtrlF1 + 10) return Numbered("Ctrl-F", code - key::kCtrlF1 + 1);
    if (code >= key::kAltF1 && code < key::kAltF1 + 10) return Numbered("Alt-F", code - key::kAltF1 + 1);
    if (code >= key::kHome && code <= key::kDel && kNav[code - key::kHome]) return kNav[code - key::kHome];
    if (code >= key::kCtrlLeft && code <= key::kCtrlHome) return kCtrlNav[code - key::kCtrlLeft];
    // Any code at or above kAlt1 that has not been caught yet is numbered from it, e.g. kAlt1 + 2
    // gives "Alt-3". The switch and the letter search below see only codes under kAlt1.
    if (code >= key::kAlt1) return Numbered("Alt-", code - key::kAlt1 + 1);
    switch (code) {
        case key::kAlt9: return "Alt-9";
        case key::kAlt0: return "Alt-0";
        case key::kAltMinus: return "Alt-minus";
        case key::kAltEquals: return "Alt-equals";
        case key::kCtrlPgUp: return "Ctrl-PgUp";
        case key::kF11: return "F11";
        case key::kF12: return "F12";
        case key::kShiftF11: return "Shift-F11";
        case key::kShiftF12: return "Shift-F12";
        default: break;
    }
    // Searched last, letter by letter, so the first letter whose Alt code matches wins.
    for (char c = 'A'; c <= 'Z'; ++c)
        if (key::AltLetter(c) == code) {
            std::string name = "Alt-";
            name += c;
            // Alt-Q, Alt-W and Alt-E share their codes with Ctrl-F12, Alt-F11 and Alt-F12.
            if (c == 'Q') name += " (or Ctrl-F12)";
            if (c == 'W') name += " (or Alt-F11)";
            if (c == 'E') name += " (or Alt-F12)";
            return name;
        }
    // Codes of 128 and up that have no name are shown by number; anything else still left gets an
    // empty name.
    if (code >= 128) return "character " + std::to_string(code);
    return "";
}

class KeysScreen {
public:
    KeysScreen(TerminalConsole& console) : console_(console), video_(console.Video()) {}

    // Loops until the input closes or Esc comes twice in a row. In each pass, every waiting mouse
    // event is logged before every waiting key.
    int Run() {
        DrawFrame();
        console_.Pointer().showCount = 1;
        bool escOnce = false;
        for (;;) {
            DrawStatus();
            // The wait is bounded, so the shift flags and the pointer position are redrawn
            // regularly even without input.
            console_.WaitInput(100);
            if (console_.InputClosed()) return 0;
            while (std::optional<MouseEvent> m = console_.ReadMouse()) LogMouse(*m);
            while (std::optional<KeyEvent> k = console_.ReadKey()) {
                const uint8_t code = KeyCodeFromEvent(*k);
                LogKey(*k, code);
                // Esc is recognised by its scan code and its character together. The first press
                // sets escOnce, and a second one in a row quits; a closed input also ends the loop
                // here.
                if (k->scan == 0x01 && k->ascii == 0x1B) {
                    if (escOnce || console_.InputClosed()) return 0;
                    escOnce = true;
                    Log("   Esc once more quits.", kText);
                } else {
                    // Any other key, even one whose code is discarded, resets the count, so the
                    // two presses must be adjacent. Mouse events do not reset it.
                    escOnce = false;
                }
            }
        }
    }

private:
    // Paints the fixed parts once: the title, the hint, the two status labels, a full-width fill
    // on row 5, and the column headings on row 6.
    void DrawFrame() {
        const int rows = video_.Rows();
        video_.Fill(1, 1, 80, rows, ' ', kText);
        video_.Fill(1, 1, 80, 1, ' ', kTitle);
        video_.WriteText(3, 1, "WynKeys \xC4 what the keyboard and the mouse send", kTitle);
        video_.WriteText(3, 2, "Press any key or click. Esc twice quits.", kText);
        video_.WriteText(3, 3, "Shift flags:", kLabel);
        video_.WriteText(3, 4, "Mouse:", kLabel);
        video_.Fill(1, 5, 80, 5, 0xC4, kText);
        video_.WriteText(3, 6, "  #  event   scan  ascii  code  key", kLabel);
        video_.SetCursorShape(0x20, 0);
    }

    // Redrawn on every pass. Each flag label starts at column 16, e.g. " LShift " takes 8 columns
    // plus a gap, so "RShift" starts at 25. After all eight labels col is 75, so row 3 is cleared
    // from there and the source is written from column 76.
    void DrawStatus() {
        static const struct {
            uint8_t bit;
            const char* name;
        } kFlags[] = {{kLeftShift, "LShift"}, {kRightShift, "RShift"}, {kCtrlFlag, "Ctrl"},   {kAltFlag, "Alt"},
                      {kScrollLock, "Scroll"}, {kNumLock, "Num"},      {kCapsLock, "Caps"},   {kInsertFlag, "Ins"}};
        const uint8_t flags = console_.ShiftFlags();
        int col = 16;
        for (const auto& f : kFlags) {
            const std::string label = std::string(" ") + f.name + " ";
            video_.WriteText(col, 3, label, (flags & f.bit) ? kOn : kOff);
            col += static_cast<int>(label.size()) + 1;
        }
        video_.Fill(col, 3, 80, 3, ' ', kText);
        video_.WriteText(col + 1, 3, std::string("(") + console_.ShiftSource() + ")", kText);
        const MousePointer& p = console_.Pointer();
        std::string mouse = "column " + std::to_string(p.col) + ", row " + std::to_string(p.row);
        // Cleared from column 10 before writing, so a shorter position leaves no old digits
        // behind.
        video_.Fill(10, 4, 80, 4, ' ', kText);
        video_.WriteText(10, 4, mouse, kText);
    }

    // Fills the log area downward; once it reaches the bottom row, each new line scrolls the area
    // up by one. With 25 rows the log holds 19 lines, rows 7 to 25.
    void Log(const std::string& line, uint8_t attr) {
        const int bottom = video_.Rows();
        if (logRows_ < bottom - kLogTop + 1) {
            ++logRows_;
        } else {
            video_.ScrollUp(1, kLogTop, 80, bottom, 1, kLog);
        }
        // The newest line is bright, the one before it goes back to normal.
        const int row = kLogTop + logRows_ - 1;
        // After a scroll the previous newest line has moved up to row - 1, so resetting that row's
        // attribute dims it in both cases.
        if (row > kLogTop) video_.FillAttr(1, row - 1, 80, row - 1, kLog);
        video_.Fill(1, row, 80, row, ' ', attr);
        video_.WriteText(1, row, line.substr(0, 80), attr);
    }

    // Counts every logged event but shows the count modulo 1000 in three columns, so the
    // thousandth event shows as "  0".
    std::string Number() {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%3d", ++count_ % 1000);
        return buf;
    }

    // A code of 0 is logged as "(discarded)" instead of being looked up.
    void LogKey(const KeyEvent& k, uint8_t code) {
        std::string line = Number() + "  key     " + Hex2(k.scan) + "h   " + Hex2(k.ascii) + "h    ";
        char buf[8];
        std::snprintf(buf, sizeof buf, "%3u", code);
        line += buf;
        line += "   ";
        line += code ? KeyName(code) : "(discarded)";
        Log(line, kNew);
    }

    void LogMouse(const MouseEvent& m) {
        // Indexed by the numeric value of the event kind, so this order must match it.
        static const char* const kKinds[] = {"press", "release", "move"};
        std::string buttons;
        // Buttons come from the changed mask, not from the buttons held down.
        if (m.changed & kMouseLeft) buttons += "left ";
        if (m.changed & kMouseRight) buttons += "right ";
        if (m.changed & kMouseMiddle) buttons += "middle ";
        std::string line = Number() + "  mouse   " + kKinds[static_cast<int>(m.kind)] + " " + buttons + "at " +
                           std::to_string(m.col) + "," + std::to_string(m.row);
        // A key code is added only when KeyCodeFromMouse gives a non-zero one.
        if (uint8_t code = KeyCodeFromMouse(m)) line += "  code " + std::to_string(code);
        Log(line, kNew);
    }

    TerminalConsole& console_;
    VideoModel& video_;
    int logRows_ = 0;
    int count_ = 0;
};

}  // namespace
}  // namespace wyn

namespace {

constexpr const char* kUsage =
    "Usage: wynkeys [25|43|50]\n"
    "       wynkeys --help | --version\n"
    "\n"
    "Shows what this terminal's keys and mouse send to the Kestral Shell's programs:\n"
    "each key with its BIOS scan code, character and one-byte key code, the shift\n"
    "flags as they change and where they come from, and mouse button events, on a\n"
    "screen of 25 (default), 43 or 50 rows. Esc twice quits.\n";

}  // namespace

int main(int argc, char** argv) {
    // When AnswerInfoOption gives a value, the program ends with it before the terminal is opened.
    if (std::optional<int> answered = wyn::AnswerInfoOption(argc, argv, "wynkeys", kUsage)) return *answered;
    int rows = 25;
    if (argc > 1) {
        // atoi gives 0 for text that is not a number, so such an argument is refused like any size
        // other than 25, 43 or 50.
        rows = std::atoi(argv[1]);
        if (rows != 25 && rows != 43 && rows != 50) {
            std::fprintf(stderr, "usage: wynkeys [25|43|50]\n");
            return 2;
        }
    }
    std::string error;
    // On failure Open leaves the reason in error, which is printed below.
    std::unique_ptr<wyn::TerminalConsole> console = wyn::TerminalConsole::Open(rows, &error);
    if (!console) {
        std::fprintf(stderr, "wynkeys: %s\n", error.c_str());
        return 1;
    }
    const int code = wyn::KeysScreen(*console).Run();
    // Destroyed here rather than at the end of main, so this happens before the stop check.
    console.reset();
    // Stopped by a signal: the screen is given back, and the end is the signal's.
    wyn::EndIfStopRequested();
    return code;
}
