/*
 * Runs one command on a pseudo-terminal with the size of a screen rectangle. The request is
 * checked against the video size, and a WindowPainter for the 0-based rectangle paints the child's
 * output after a TerminalTextFilter has removed its escape sequences, flushing the console after
 * each chunk. Whenever the runner asks for input, the keys waiting on the console are turned into
 * terminal bytes by ChildKeyBytes, and waiting mouse events are read and dropped.
 */
#include "fm/shell/run_window.h"

#include "common/archiver_adapter.h"
#include "fm/shell/window_painter.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/proc/dos_run.h"
#include "platform/proc/pty_runner.h"
#include "platform/term/terminal_text.h"

namespace wyn {

std::string ChildKeyBytes(const KeyEvent& key) {
    // An ASCII of 0, or 0xE0 together with a scan code, marks a key that has no character of its
    // own.
    const bool extended = key.ascii == 0 || (key.ascii == 0xE0 && key.scan != 0);
    if (!extended) {
        if (key.ascii == 8) return "\x7f";  // the erase character of a terminal
        // The character typed, also one CP437 lacks (its byte is then only '?').
        if (key.uc >= 0x80) {
            std::string out;
            AppendUtf8(out, key.uc);
            return out;
        }
        if (key.ascii < 0x80) return std::string(1, static_cast<char>(key.ascii));
        // Bytes from 0x80 upward are CP437 characters and go out as their host text.
        return HostTextFromCp437(std::string(1, static_cast<char>(key.ascii)));
    }
    // Only these seven scan codes have a sequence; any other extended key sends nothing.
    switch (key.scan) {
        case 0x48: return "\x1b[A";
        case 0x50: return "\x1b[B";
        case 0x4D: return "\x1b[C";
        case 0x4B: return "\x1b[D";
        case 0x47: return "\x1b[H";
        case 0x4F: return "\x1b[F";
        case 0x53: return "\x1b[3~";
        default: return {};
    }
}

WindowRun RunInWindow(Console& console, const Dos& dos, const Environment& env, std::string_view programHostDir,
                      const RunWindowRequest& r) {
    VideoModel& video = console.Video();
    // Coordinates are 1-based and inclusive, so x1 == x2 is a one-column window; an inverted
    // rectangle or one past the screen is refused before anything runs.
    if (r.x1 > r.x2 || r.y1 > r.y2 || r.x1 < 1 || r.y1 < 1 || r.x2 > video.Cols() || r.y2 > video.Rows())
        return WindowRun{.badWindow = true};
    WindowPainter painter(video, r.x1 - 1, r.y1 - 1, r.x2 - 1, r.y2 - 1, r.attr);
    painter.TakeScreenCursor();
    console.Flush();

    DosCode code = kDosOk;
    const HostCommand cmd =
        DosHostCommand(dos, env, r.command, r.viaInterpreter, programHostDir, code, ArchiverStandIn(std::string(programHostDir)));
    // A command that cannot be built gives its DOS code and runs nothing.
    if (code != kDosOk) return WindowRun{.code = code};
    TerminalTextFilter filter;
    // The size is inclusive, so a window from column 1 to 80 gives the child 80 columns.
    const ProgramResult result = RunInPty(
        cmd, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1,
        [&](std::string_view bytes) {
            painter.Write(filter.Feed(bytes));
            console.Flush();
        },
        [&]() {
            std::string keys;
            // A closed input answers Esc for ever; nothing of that is the user's.
            while (!console.InputClosed() && console.KeyWaiting())
                if (std::optional<KeyEvent> k = console.ReadKey()) keys += ChildKeyBytes(*k);
            while (console.MouseWaiting()) console.ReadMouse();
            return keys;
        });
    console.Flush();
    // The exit code is reported only for a child that ran; a failed start gives 0.
    return WindowRun{.code = result.code, .exitCode = result.code == kDosOk ? result.exitCode : 0};
}

}  // namespace wyn
