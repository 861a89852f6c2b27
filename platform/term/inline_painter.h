// Paints a video model into a terminal that belongs to the shell, not to us:
// no alternate screen, no clearing. What the model holds is drawn at the same
// place in the terminal's top-left 80 x R area, and after each change only the
// changed cells are sent, with absolute moves, inside a cursor save/restore so
// that the cursor stays where the shell's text left it (unless the change is a
// cursor move or a clear, which move it on purpose).
//
// The terminal's own contents cannot be read back. Cells never drawn hold the
// Unknown cell; a change that keeps such a cell's character (a drop shadow
// falling on text the program did not draw) shows it as a blank in the new
// colour. Cells outside the terminal's size are not sent.
#pragma once

#include <cstdint>
#include <string>

#include "platform/term/terminal_renderer.h"
#include "platform/video.h"

namespace wyn {


class InlinePainter {
public:
    // What a cell the program never drew holds (NUL in black on black).
    static constexpr Cell kUnknown{0x00, 0x00};

    // termCols x termRows is the terminal's size (cells beyond it are clipped).
    InlinePainter(int termCols, int termRows);

    // The model rows for a terminal height: 50, 43 or 25, the largest that fits
    // (25 when even that does not).
    static int ModelRows(int termRows);
    // Fills the visible page with Unknown cells: the state before the first paint.
    static void MarkUnknown(VideoModel& video);

    // Appends what shows the change of video since the last paint. A Cleared
    // change erases the whole terminal in the colours of the model's first cell.
    void Paint(const VideoModel& video, ScreenChange change, std::string& out);

    // Appends text (CP437; line feeds end lines) written at the cursor in attr's
    // colours, as console output goes; the colours are reset before each line feed.
    void AppendColouredText(std::string_view cp437, uint8_t attr, std::string& out);

private:
    int termCols_, termRows_;
    VideoModel shown_;  // what the terminal shows of the model
    bool started_ = false;
    TerminalRenderer renderer_;
};

}  // namespace wyn
