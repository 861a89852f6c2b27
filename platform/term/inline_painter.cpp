/*
 * Keeps shown_, a copy of what the terminal is taken to show, so that each Paint sends only the
 * difference between it and the new model. The terminal renderer does the diff: it adopts a base
 * built from shown_ and renders the wanted state against it. This class adds the clear, the cursor
 * save and restore, and the cursor shape. AppendColouredText writes console text in a cell
 * attribute's colours through the same renderer.
 */
#include "platform/term/inline_painter.h"

#include <algorithm>

#include "platform/cp437.h"

namespace wyn {

namespace {

void AppendCursorTo(int col, int row, std::string& out) {
    out += "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
}

}  // namespace

// shown_ starts as a 25-row model; Paint resizes it to match the model it is given.
InlinePainter::InlinePainter(int termCols, int termRows)
    : termCols_(std::max(1, termCols)), termRows_(std::max(1, termRows)), shown_(25) {
    renderer_.SetTerminalWidth(termCols_);
    // The shell's terminal keeps its output processing, so a line feed is no pure move.
    renderer_.SetLineFeedMoves(false);
}

int InlinePainter::ModelRows(int termRows) { return VideoModel::RowsToFit(termRows); }

void InlinePainter::MarkUnknown(VideoModel& video) {
    video.Fill(1, 1, VideoModel::kCols, video.Rows(), kUnknown.ch, kUnknown.attr);
}

void InlinePainter::Paint(const VideoModel& video, ScreenChange change, std::string& out) {
    // The first paint, or a change in row count, resets shown_ to Unknown, so every cell counts as
    // changed.
    if (!started_ || shown_.Rows() != video.Rows()) {
        shown_.SetRows(video.Rows());
        MarkUnknown(shown_);
        started_ = true;
    }
    const int rows = video.Rows();
    // A cursor beyond the terminal is placed at its edge: model column 75 in a 60-column terminal
    // becomes 60.
    const int curCol = std::min(video.CursorCol(), termCols_);
    const int curRow = std::min(video.CursorRow(), termRows_);

    if (change == ScreenChange::Cleared) {
        // The whole terminal is erased, in the colours the cells were cleared with.
        renderer_.SelectColours(video.ScreenCell(1, 1).attr, out);
        out += "\x1b[H\x1b[2J\x1b[0m";
        // The erase stands in for every cell, so shown_ takes the model's cells as they are,
        // including those outside the terminal, and no cell is sent.
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= VideoModel::kCols; ++c) shown_.Put(c, r, video.ScreenCell(c, r));
        AppendCursorTo(curCol, curRow, out);
        return;
    }

    // What to show: the model, except cells the terminal does not have.
    VideoModel want = shown_;
    for (int r = 1; r <= std::min(rows, termRows_); ++r)
        for (int c = 1; c <= std::min(VideoModel::kCols, termCols_); ++c) want.Put(c, r, video.ScreenCell(c, r));
    want.SetBlink(video.BlinkEnabled());
    want.SetCursor(curCol, curRow);
    want.SetCursorShape(video.CursorStart(), video.CursorEnd());
    want.SetCursorVisible(video.CursorVisible());

    // The renderer sends the cells; the cursor's shape and place are handled here.
    VideoModel base = shown_;
    base.SetBlink(want.BlinkEnabled());
    base.SetCursor(curCol, curRow);
    base.SetCursorShape(want.CursorStart(), want.CursorEnd());
    base.SetCursorVisible(video.CursorVisible());
    renderer_.Adopt(base);

    const bool keepCursor = change != ScreenChange::CursorMoved;
    if (keepCursor) out += "\x1b" "7";
    MousePointer noPointer;
    renderer_.Render(want, noPointer, out);
    out += "\x1b[0m";
    // A shape change is sent as a DECSCUSR style followed by ?25h, or as ?25l when the cursor is
    // hidden.
    if (change == ScreenChange::CursorShape) {
        if (video.CursorVisible()) {
            out += "\x1b[" + std::to_string(TerminalRenderer::CursorStyle(video.CursorStart(), video.CursorEnd())) +
                   " q\x1b[?25h";
        } else {
            out += "\x1b[?25l";
        }
    }
    if (keepCursor) out += "\x1b" "8";
    else AppendCursorTo(curCol, curRow, out);
    shown_ = want;
}

// Each non-empty line gets its own colour selection and reset: "ab\n\ncd" gives colours, ab,
// reset, two line feeds, colours, cd, reset.
void InlinePainter::AppendColouredText(std::string_view cp437, uint8_t attr, std::string& out) {
    size_t start = 0;
    while (start < cp437.size()) {
        size_t nl = cp437.find('\n', start);
        const size_t end = nl == std::string_view::npos ? cp437.size() : nl;
        if (end > start) {
            renderer_.SelectColours(attr, out);
            for (size_t i = start; i < end; ++i) AppendCp437AsUtf8(out, static_cast<uint8_t>(cp437[i]));
            out += "\x1b[0m";
        }
        if (nl == std::string_view::npos) break;
        out += '\n';
        start = nl + 1;
    }
}

}  // namespace wyn
