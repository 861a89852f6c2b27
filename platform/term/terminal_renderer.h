// Works out the bytes that bring a terminal from the frame it shows to the
// visible page of the video model: only cells that changed are sent, cursor
// moves are kept short, colours are 16-colour SGR and characters UTF-8. The
// class only computes; the console writes the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/video.h"

namespace wyn {

class TerminalRenderer {
public:
    // Appends to out what brings the terminal to the visible screen of video,
    // with the mouse pointer drawn over it while it is shown. Nothing is
    // appended when nothing changed.
    void Render(const VideoModel& video, const MousePointer& pointer, std::string& out);
    std::string Render(const VideoModel& video, const MousePointer& pointer) {
        std::string s;
        Render(video, pointer, s);
        return s;
    }

    // Forgets what the terminal shows; the next Render clears and repaints it
    // all (after a resize or after a child program used the terminal).
    void Invalidate() { valid_ = false; }

    // Takes the visible screen of video (cells, cursor shape and visibility) as
    // what the terminal shows already, with the terminal's cursor position and
    // colours unknown: the next Render sends only the cells that differ from it.
    // For drawing into a terminal that this program does not own.
    void Adopt(const VideoModel& video);
    // Appends the SGR sequence that selects attr's colours whatever the terminal's
    // colours were; the renderer then knows them.
    void SelectColours(uint8_t attr, std::string& out);

    // Runs of blank cells are erased with ECH/EL in the current background
    // instead of being written out (every common terminal erases in the current colour).
    void SetUseErase(bool on) { useErase_ = on; }
    // Columns of the terminal: erasing to the line end is only used when the
    // line ends at column 80, so that a wider terminal keeps its margin blank.
    void SetTerminalWidth(int cols) { termCols_ = cols; }
    // Whether a line feed may move the cursor down: not when the terminal's output
    // is cooked (a line feed then also returns the carriage), where CUD is used.
    void SetLineFeedMoves(bool on) { lineFeedMoves_ = on; }

    // The DECSCUSR shape for BIOS cursor scan lines: 1 blinking block, 3 blinking underline.
    static int CursorStyle(uint8_t start, uint8_t end);

private:
    struct Pen {
        int fg = -1, bg = -1;  // 0..15, -1 unknown
        bool blink = false;
        bool operator==(const Pen&) const = default;
    };
    Pen PenFor(uint8_t attr) const;
    void SetPen(const Pen& p, std::string& out);
    void MoveTo(int col, int row, std::string& out);

    std::vector<Cell> shown_;
    std::vector<Cell> frame_;  // what the terminal is to show, kept to spare an allocation per frame
    int rows_ = 0;
    bool valid_ = false;
    bool blinkMode_ = true;
    bool useErase_ = true;
    bool lineFeedMoves_ = true;
    int termCols_ = VideoModel::kCols;
    Pen pen_;
    bool penKnown_ = false;
    int col_ = 0, row_ = 0;  // terminal cursor, 0 when unknown
    int cursorShown_ = -1;   // -1 unknown, 0 hidden, 1 shown
    int cursorStyle_ = -1;
};

}  // namespace wyn
