#include "platform/term/terminal_renderer.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/unicode_width.h"

namespace wyn {

namespace {

// PC colour numbers (blue = 1, red = 4) to ANSI ones (red = 1, blue = 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(std::string& out, int n) { out += std::to_string(n); }

// ESC [ n <final>, with n left out when it is 1.
void AppendCsiCount(std::string& out, int n, char final) {
    out += "\x1b[";
    if (n != 1) AppendNumber(out, n);
    out += final;
}

bool IsBlank(const Cell& c) { return c.uc == 0 && c.marks[0] == 0 && (c.ch == ' ' || c.ch == 0); }

// Settles what the overrides of one row can show: a wide character whose right
// half was drawn over, a right half whose character is gone, or a character the
// terminal cannot print (a control, a combining mark) falls back to its CP437
// byte. What is left is either narrow or a wide head followed by its tail.
void SettleOverrides(Cell* row, int cols) {
    for (int c = 0; c < cols; ++c) {
        Cell& x = row[c];
        if (x.uc == 0) continue;
        if (x.uc == kWideTail) {
            x.uc = 0;
            x.marks = {};
            continue;
        }
        const int width = UnicodeWidth(x.uc);
        if (width == 2 && c + 1 < cols && row[c + 1].uc == kWideTail) {
            ++c;
            continue;
        }
        if (width != 1) x.uc = 0;
    }
}

}  // namespace

int TerminalRenderer::CursorStyle(uint8_t start, uint8_t end) {
    // One or two scan lines at the bottom make the usual underline; anything
    // taller (or a split cursor, start > end) shows as a block.
    const bool underline = start <= end && end - start < 2;
    return underline ? 3 : 1;
}

TerminalRenderer::Pen TerminalRenderer::PenFor(uint8_t attr) const {
    Pen p;
    p.fg = attr & 0x0F;
    p.bg = (attr >> 4) & 0x07;
    if (attr & 0x80) {
        if (blinkMode_) p.blink = true;
        else p.bg |= 8;
    }
    return p;
}

void TerminalRenderer::SetPen(const Pen& p, std::string& out) {
    if (penKnown_ && p == pen_) return;
    std::string params;
    auto add = [&params](int v) {
        if (!params.empty()) params += ';';
        params += std::to_string(v);
    };
    if (!penKnown_) add(0);
    if (!penKnown_ || p.fg != pen_.fg) add((p.fg & 8 ? 90 : 30) + kAnsi[p.fg & 7]);
    if (!penKnown_ || p.bg != pen_.bg) add((p.bg & 8 ? 100 : 40) + kAnsi[p.bg & 7]);
    if (p.blink && (!penKnown_ || !pen_.blink)) add(5);
    if (!p.blink && penKnown_ && pen_.blink) add(25);
    out += "\x1b[";
    out += params;
    out += 'm';
    pen_ = p;
    penKnown_ = true;
}

void TerminalRenderer::MoveTo(int col, int row, std::string& out) {
    if (col_ == col && row_ == row) return;
    // Absolute position always works; relative moves are tried when shorter.
    std::string best = "\x1b[";
    if (row != 1 || col != 1) AppendNumber(best, row);
    if (col != 1) {
        best += ';';
        AppendNumber(best, col);
    }
    best += 'H';
    if (row_ > 0) {
        std::string alt;
        if (lineFeedMoves_ && row > row_ && row - row_ <= 2) alt.append(static_cast<size_t>(row - row_), '\n');
        else if (row < row_) AppendCsiCount(alt, row_ - row, 'A');
        else if (row > row_) AppendCsiCount(alt, row - row_, 'B');
        // Column from where the cursor is, or from the line start.
        std::string fromHere, fromStart = "\r";
        if (col > col_) AppendCsiCount(fromHere, col - col_, 'C');
        else if (col < col_) AppendCsiCount(fromHere, col_ - col, 'D');
        if (col > 1) AppendCsiCount(fromStart, col - 1, 'C');
        alt += fromHere.size() <= fromStart.size() ? fromHere : fromStart;
        if (alt.size() < best.size()) best = alt;
    }
    out += best;
    col_ = col;
    row_ = row;
}

void TerminalRenderer::Adopt(const VideoModel& video) {
    rows_ = video.Rows();
    blinkMode_ = video.BlinkEnabled();
    const int cols = VideoModel::kCols;
    shown_.resize(static_cast<size_t>(rows_) * cols);
    for (int r = 1; r <= rows_; ++r)
        for (int c = 1; c <= cols; ++c) shown_[(r - 1) * cols + (c - 1)] = video.ScreenCell(c, r);
    for (int r = 0; r < rows_; ++r) SettleOverrides(&shown_[static_cast<size_t>(r) * cols], cols);
    valid_ = true;
    penKnown_ = false;
    col_ = row_ = 0;
    cursorShown_ = video.CursorVisible() ? 1 : 0;
    cursorStyle_ = cursorShown_ ? CursorStyle(video.CursorStart(), video.CursorEnd()) : -1;
}

void TerminalRenderer::SelectColours(uint8_t attr, std::string& out) {
    penKnown_ = false;
    SetPen(PenFor(attr), out);
}

void TerminalRenderer::Render(const VideoModel& video, const MousePointer& pointer, std::string& out) {
    const int rows = video.Rows();
    const int cols = VideoModel::kCols;
    std::vector<Cell>& frame = frame_;
    frame.resize(static_cast<size_t>(rows) * cols);
    for (int r = 1; r <= rows; ++r) std::copy_n(video.ScreenRow(r), cols, frame.begin() + (r - 1) * cols);
    if (pointer.Visible() && pointer.col >= 1 && pointer.col <= cols && pointer.row >= 1 && pointer.row <= rows) {
        Cell& cell = frame[(pointer.row - 1) * cols + (pointer.col - 1)];
        const uint16_t v = static_cast<uint16_t>(((cell.attr << 8 | cell.ch) & pointer.screenMask) ^ pointer.cursorMask);
        const uint8_t ch = static_cast<uint8_t>(v & 0xFF);
        // The pointer's own glyph replaces an override and its marks; a mere colour change keeps them.
        cell = ch == cell.ch ? Cell{ch, static_cast<uint8_t>(v >> 8), cell.uc, cell.marks}
                             : Cell{ch, static_cast<uint8_t>(v >> 8)};
    }
    for (int r = 0; r < rows; ++r) SettleOverrides(&frame[static_cast<size_t>(r) * cols], cols);

    if (!valid_ || rows != rows_ || video.BlinkEnabled() != blinkMode_) {
        blinkMode_ = video.BlinkEnabled();
        rows_ = rows;
        out += "\x1b[0m\x1b[H\x1b[2J";
        penKnown_ = false;
        col_ = row_ = 1;
        shown_.resize(frame.size());
        valid_ = true;
        cursorShown_ = -1;
        cursorStyle_ = -1;
        // Cells that match nothing, so that every one is painted.
        for (size_t i = 0; i < frame.size(); ++i) shown_[i] = Cell{frame[i].ch, static_cast<uint8_t>(~frame[i].attr)};
    }

    for (int r = 1; r <= rows; ++r) {
        const size_t rowBase = static_cast<size_t>(r - 1) * cols;
        for (int c = 1; c <= cols;) {
            const size_t i = rowBase + (c - 1);
            const Cell want = frame[i];
            // Settled, an override followed by a tail is wide: both cells go as one.
            const bool wide = want.uc != 0 && c < cols && frame[i + 1].uc == kWideTail;
            if (shown_[i] == want && (!wide || shown_[i + 1] == frame[i + 1])) {
                c += wide ? 2 : 1;
                continue;
            }
            const Pen pen = PenFor(want.attr);
            if (useErase_ && IsBlank(want) && !pen.blink) {
                // Length of the run of changed blank cells in this colour.
                int n = 1;
                while (c + n <= cols) {
                    const size_t j = i + n;
                    if (!(IsBlank(frame[j]) && frame[j].attr == want.attr && !(shown_[j] == frame[j]))) break;
                    ++n;
                }
                const bool toEnd = c + n > cols && termCols_ == cols;
                if (n >= 5 || (toEnd && n >= 3)) {
                    MoveTo(c, r, out);
                    SetPen(pen, out);
                    if (toEnd) out += "\x1b[K";
                    else AppendCsiCount(out, n, 'X');
                    for (int k = 0; k < n; ++k) shown_[i + k] = frame[i + k];
                    c += n;
                    continue;
                }
            }
            MoveTo(c, r, out);
            SetPen(pen, out);
            if (want.uc) AppendUtf8(out, want.uc);
            else AppendCp437AsUtf8(out, want.ch);
            const bool marked = want.marks[0] != 0;
            for (char32_t m : want.marks)
                if (m) AppendUtf8(out, m);
            shown_[i] = want;
            const int taken = wide ? 2 : 1;
            if (wide) shown_[i + 1] = frame[i + 1];
            // After the last column the cursor waits to wrap; where it goes next is the terminal's business.
            // So does it after a character whose width the terminal may judge
            // otherwise (an older table, an ambiguous width): the next cell is
            // then reached by an absolute move.
            if (c + taken - 1 == cols || want.uc >= 0x300 || marked) col_ = row_ = 0;
            else col_ += taken;
            c += taken;
        }
    }

    const bool visible = video.CursorVisible();
    if (visible) {
        const int style = CursorStyle(video.CursorStart(), video.CursorEnd());
        MoveTo(video.CursorCol(), video.CursorRow(), out);
        if (style != cursorStyle_) {
            out += "\x1b[";
            AppendNumber(out, style);
            out += " q";
            cursorStyle_ = style;
        }
        if (cursorShown_ != 1) out += "\x1b[?25h";
        cursorShown_ = 1;
    } else if (cursorShown_ != 0) {
        out += "\x1b[?25l";
        cursorShown_ = 0;
    }
}

}  // namespace wyn
