/*
 * Emulates enough of a terminal to turn renderer output into a grid of cells. Feed splits the
 * bytes into escapes, CR, LF and UTF-8 characters. CSI sequences go to Csi, which moves the
 * cursor, erases, or hands colour parameters to Sgr, and printable characters go to Put. Put and
 * Erase both call BreakWide so that no wide character is left with one half overwritten, and both
 * record the cell in written_. Anything unsupported, or anything that would scroll, is appended to
 * errors_ instead of being carried out, and an incomplete sequence at the end of a chunk waits in
 * pending_ for the next Feed.
 */
#include "support/sgr_parser.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/unicode_width.h"

namespace wyn::test {

SgrScreen::SgrScreen(int cols, int rows)
    : cols_(cols), rows_(rows), cells_(static_cast<size_t>(cols) * rows) {}

void SgrScreen::BreakWide(int col, int row) {
    // Columns and rows are 1-based; cell (col,row) lives at index (row-1)*cols_ + col-1.
    Cell* line = &cells_[(row - 1) * cols_];
    // On a right half, only the character of the left half one column before is blanked; its
    // colours and marks stay.
    if (line[col - 1].rightHalf && col > 1) line[col - 2].ch = U' ';
    // On a left half, the right half after it becomes a plain blank that keeps its own colours.
    if (col < cols_ && line[col].rightHalf) line[col] = Cell{U' ', line[col].fg, line[col].bg, false};
    line[col - 1].rightHalf = false;
}

void SgrScreen::Erase(int col, int row) {
    // Out-of-range cells are ignored, so ECH can run past the right edge.
    if (col < 1 || col > cols_ || row < 1 || row > rows_) return;
    BreakWide(col, row);
    // Erased cells take the current colours with blink off.
    cells_[(row - 1) * cols_ + (col - 1)] = Cell{U' ', fg_, bg_, false};
    written_.insert({col, row});
}

void SgrScreen::Put(char32_t ch) {
    if (UnicodeWidth(ch) == 0) {
        // A combining mark goes over the character before the cursor, as a terminal draws it.
        int c = pendingWrap_ ? col_ : col_ - 1;
        // With a pending wrap the cursor still sits on the last written column, so that column
        // takes the mark; otherwise the mark goes on the column left of the cursor. A mark at
        // column 1 with nothing before it is dropped.
        if (c < 1) return;
        // A mark on a wide character's right half moves to its left half.
        if (cells_[(row_ - 1) * cols_ + (c - 1)].rightHalf && c > 1) --c;
        cells_[(row_ - 1) * cols_ + (c - 1)].marks += ch;
        return;
    }
    // Wrapping is deferred: writing the last column only sets pendingWrap_, and the move to the
    // next row happens when the next printable character arrives.
    if (pendingWrap_) {
        pendingWrap_ = false;
        col_ = 1;
        if (row_ < rows_) ++row_;
        else errors_.push_back("screen would scroll");
    }
    const bool wide = UnicodeWidth(ch) == 2;
    // The error is recorded and only the left half is drawn, since there is no cell for the right
    // half.
    if (wide && col_ == cols_) errors_.push_back("wide character in the last column");
    BreakWide(col_, row_);
    cells_[(row_ - 1) * cols_ + (col_ - 1)] = Cell{ch, fg_, bg_, blink_};
    written_.insert({col_, row_});
    // The right half is a blank flagged rightHalf with the same attributes; for example, a wide
    // character at column 5 fills 5 and 6 and leaves the cursor at 7.
    if (wide && col_ < cols_) {
        ++col_;
        BreakWide(col_, row_);
        cells_[(row_ - 1) * cols_ + (col_ - 1)] = Cell{U' ', fg_, bg_, blink_, true};
        written_.insert({col_, row_});
    }
    if (col_ < cols_) ++col_;
    else if (autowrap_) pendingWrap_ = true;
}

void SgrScreen::Sgr(const std::vector<int>& params) {
    // No parameters means SGR 0.
    std::vector<int> p = params.empty() ? std::vector<int>{0} : params;
    for (int v : p) {
        // Empty parameters arrive from Feed as -1, so "ESC[;31m" resets and then sets red. Bright
        // colours map to 8..15, so 91 gives 9 and 101 gives background 9.
        if (v <= 0) fg_ = bg_ = -1, blink_ = false;
        else if (v == 5) blink_ = true;
        else if (v == 25) blink_ = false;
        else if (v >= 30 && v <= 37) fg_ = v - 30;
        else if (v >= 90 && v <= 97) fg_ = v - 90 + 8;
        else if (v >= 40 && v <= 47) bg_ = v - 40;
        else if (v >= 100 && v <= 107) bg_ = v - 100 + 8;
        else if (v == 39) fg_ = -1;
        else if (v == 49) bg_ = -1;
        else errors_.push_back("SGR " + std::to_string(v));
    }
}

void SgrScreen::Csi(char marker, const std::vector<int>& params, std::string_view inter, char final) {
    // arg treats a missing, empty (-1) or zero parameter as the default, so "ESC[0A" still moves
    // up one row.
    auto arg = [&](size_t i, int def) { return i < params.size() && params[i] > 0 ? params[i] : def; };
    if (marker == '?') {
        const bool set = final == 'h';
        // Private modes other than set and reset are errors; among set and reset only 25 (cursor
        // visibility) and 7 (autowrap) change anything, and other mode numbers are ignored without
        // an error.
        if (final != 'h' && final != 'l') return errors_.push_back(std::string("CSI ? ") + final);
        for (int v : params) {
            if (v == 25) cursorVisible_ = set;
            else if (v == 7) autowrap_ = set;
        }
        return;
    }
    if (!inter.empty()) {
        // An absent style parameter gives 0.
        if (inter == " " && final == 'q') cursorStyle_ = arg(0, 0);
        else errors_.push_back("CSI with intermediate");
        return;
    }
    // Any CSI except SGR cancels a pending wrap, so moving or erasing after writing the last
    // column does not later jump to the next row.
    if (final != 'm') pendingWrap_ = false;
    switch (final) {
        case 'H':
        case 'f':
            // Positions are clamped into the screen rather than reported; H with no parameters
            // goes to 1,1.
            row_ = std::clamp(arg(0, 1), 1, rows_);
            col_ = std::clamp(arg(1, 1), 1, cols_);
            break;
        case 'A': row_ = std::max(1, row_ - arg(0, 1)); break;
        case 'B': row_ = std::min(rows_, row_ + arg(0, 1)); break;
        case 'C': col_ = std::min(cols_, col_ + arg(0, 1)); break;
        case 'D': col_ = std::max(1, col_ - arg(0, 1)); break;
        case 'X':
            // ECH erases from the cursor rightwards without moving it.
            for (int k = 0; k < arg(0, 1); ++k) Erase(col_ + k, row_);
            break;
        case 'K':
            for (int c = col_; c <= cols_; ++c) Erase(c, row_);
            break;
        case 'J':
            // Only ED 2, the whole screen, is handled, and the cursor is left where it is.
            if (arg(0, 0) == 2)
                for (int r = 1; r <= rows_; ++r)
                    for (int c = 1; c <= cols_; ++c) Erase(c, r);
            else errors_.push_back("ED other than 2");
            break;
        case 'm': Sgr(params); break;
        default: errors_.push_back(std::string("CSI ") + final);
    }
}

void SgrScreen::Feed(std::string_view bytes) {
    // Bytes kept from the previous call go in front, so a sequence split across Feed calls is read
    // whole.
    std::string data = pending_ + std::string(bytes);
    pending_.clear();
    std::string_view s = data;
    while (!s.empty()) {
        const auto b = static_cast<unsigned char>(s[0]);
        if (b == 0x1B) {
            // A lone ESC at the end waits for more bytes.
            if (s.size() < 2) break;
            if (s[1] == '7' || s[1] == '8') {
                // DECSC / DECRC: the cursor place and the colours.
                if (s[1] == '7') saved_ = Saved{col_, row_, fg_, bg_, blink_, pendingWrap_, true};
                else if (saved_.valid) {
                    col_ = saved_.col, row_ = saved_.row, fg_ = saved_.fg, bg_ = saved_.bg, blink_ = saved_.blink;
                    pendingWrap_ = saved_.pendingWrap;
                } else errors_.push_back("ESC 8 without ESC 7");
                s.remove_prefix(2);
                continue;
            }
            if (s[1] != '[') {
                errors_.push_back("ESC " + std::string(1, s[1]));
                s.remove_prefix(2);
                continue;
            }
            size_t i = 2;
            char marker = 0;
            // A private marker in '<'..'?', such as the '?' of ESC[?25l, is taken before the
            // parameters.
            if (i < s.size() && s[i] >= '<' && s[i] <= '?') marker = s[i++];
            std::vector<int> params;
            // v stays -1 while a parameter has no digits, so ESC[;5H gives params {-1, 5} and arg
            // falls back to row 1.
            int v = -1;
            while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) {
                if (s[i] == ';') {
                    params.push_back(v);
                    v = -1;
                } else {
                    v = (v < 0 ? 0 : v) * 10 + (s[i] - '0');
                }
                ++i;
            }
            // A sequence with no digits and no separator gives an empty list, which Sgr reads as
            // 0.
            if (v >= 0 || !params.empty()) params.push_back(v);
            const size_t interStart = i;
            while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F) ++i;
            // Without a final byte the whole sequence from ESC stays in pending_.
            if (i >= s.size()) break;
            Csi(marker, params, s.substr(interStart, i - interStart), s[i]);
            s.remove_prefix(i + 1);
            continue;
        }
        if (b == '\r') {
            col_ = 1;
            pendingWrap_ = false;
            s.remove_prefix(1);
            continue;
        }
        if (b == '\n') {
            if (row_ < rows_) ++row_;
            else errors_.push_back("screen would scroll");
            pendingWrap_ = false;
            s.remove_prefix(1);
            continue;
        }
        // Other C0 bytes, tab and backspace among them, are recorded as errors and skipped.
        if (b < 0x20) {
            errors_.push_back("control byte " + std::to_string(b));
            s.remove_prefix(1);
            continue;
        }
        char32_t cp = 0;
        size_t n = DecodeUtf8(s, &cp);
        // When DecodeUtf8 consumes nothing, the rest is kept in pending_ for the next Feed.
        if (n == 0) break;
        Put(cp);
        s.remove_prefix(n);
    }
    pending_ = std::string(s);
}

}  // namespace wyn::test
