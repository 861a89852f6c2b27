// A small terminal for tests: it understands what the terminal renderer sends
// (cursor moves and save/restore, SGR colours, erase, UTF-8 text, cursor modes) and keeps the
// resulting grid, so that tests can check what a real terminal would show.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wyn::test {

class SgrScreen {
public:
    struct Cell {
        char32_t ch = U' ';
        int fg = -1, bg = -1;  // 0..15 in ANSI order (1 = red), -1 the terminal's default
        bool blink = false;
        bool rightHalf = false;  // the second cell of a wide character
        std::u32string marks;    // combining marks drawn over the character
    };

    SgrScreen(int cols, int rows);

    // Interprets the bytes; anything it does not understand is recorded in Errors().
    void Feed(std::string_view bytes);

    const Cell& At(int col, int row) const { return cells_[(row - 1) * cols_ + (col - 1)]; }
    int CursorCol() const { return col_; }
    int CursorRow() const { return row_; }
    bool CursorVisible() const { return cursorVisible_; }
    int CursorStyle() const { return cursorStyle_; }
    // (col, row) of every cell written or erased since the last ClearWritten.
    const std::set<std::pair<int, int>>& Written() const { return written_; }
    void ClearWritten() { written_.clear(); }
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    void Csi(char marker, const std::vector<int>& params, std::string_view inter, char final);
    void Sgr(const std::vector<int>& params);
    void Put(char32_t ch);
    void Erase(int col, int row);
    // Blanks the other half of a wide character that (col,row) is part of, as a terminal does
    // when either half is overwritten.
    void BreakWide(int col, int row);

    int cols_, rows_;
    std::vector<Cell> cells_;
    int col_ = 1, row_ = 1;
    bool pendingWrap_ = false;
    bool autowrap_ = true;
    int fg_ = -1, bg_ = -1;
    bool blink_ = false;
    bool cursorVisible_ = true;
    int cursorStyle_ = 0;
    struct Saved {
        int col = 1, row = 1, fg = -1, bg = -1;
        bool blink = false, pendingWrap = false, valid = false;
    } saved_;
    std::string pending_;
    std::set<std::pair<int, int>> written_;
    std::vector<std::string> errors_;
};

}  // namespace wyn::test
