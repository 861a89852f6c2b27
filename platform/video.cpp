/*
 * Holds the 80-column text screen. Page 0 is the visible screen, rows_ rows high; pages 1 to 7 are
 * off-screen buffers that exist only after AllocPage. Drawing and reading work on the page chosen
 * by SetOutputPage and are clipped to it by OnPage. ScreenCell, the cursor and rows_ always refer
 * to page 0. Changes to page 0 bump generation_, and Put leaves a cell that is already equal
 * untouched, so repainting identical text does not bump it.
 */
#include "platform/video.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/unicode_width.h"

namespace wyn {

// rows_ starts at 25 so that a refused height still leaves a valid screen: VideoModel(30) is
// ignored by SetRows, page 0 stays empty, and the second call builds 25 rows.
VideoModel::VideoModel(int rows) : rows_(25) {
    SetRows(rows);
    if (pages_[0].rows == 0) SetRows(25);
}

void VideoModel::SetRows(int rows) {
    if (rows != 25 && rows != 43 && rows != 50) return;
    rows_ = rows;
    pages_[0].rows = rows;
    pages_[0].cells.assign(static_cast<size_t>(rows) * kCols, Cell{});
    // Allocated off-screen pages keep their size but are blanked; unallocated ones stay empty.
    for (int p = 1; p < kMaxPages; ++p)
        if (!pages_[p].cells.empty()) pages_[p].cells.assign(pages_[p].cells.size(), Cell{});
    // Keeps the cursor on screen when shrinking, e.g. row 48 becomes row 25 after a switch from 50
    // to 25 rows.
    cursorRow_ = std::min(cursorRow_, rows_);
    ++generation_;
}

bool VideoModel::SetOutputPage(int page) {
    if (!PageAllocated(page)) return false;
    output_ = page;
    return true;
}

bool VideoModel::AllocPage(int page, int rows) {
    // Page 0 cannot be allocated here; only SetRows sizes it. An off-screen page may have any
    // height from 1 to 50.
    if (page < 1 || page >= kMaxPages || rows < 1 || rows > 50) return false;
    pages_[page].rows = rows;
    pages_[page].cells.assign(static_cast<size_t>(rows) * kCols, Cell{});
    return true;
}

void VideoModel::FreePage(int page) {
    if (page < 1 || page >= kMaxPages) return;
    // Freeing the output page sends drawing back to page 0, so Out() never names an empty page.
    if (output_ == page) output_ = 0;
    pages_[page] = Page{};
}

bool VideoModel::PageAllocated(int page) const {
    return page >= 0 && page < kMaxPages && pages_[page].rows > 0;
}

int VideoModel::PageRows(int page) const { return PageAllocated(page) ? pages_[page].rows : 0; }

void VideoModel::CopyRows(int fromPage, int toPage, int firstRow, int lastRow) {
    if (!PageAllocated(fromPage) || !PageAllocated(toPage) || fromPage == toPage) return;
    const Page& src = pages_[fromPage];
    Page& dst = pages_[toPage];
    firstRow = std::max(firstRow, 1);
    // The range is clipped to both pages: copying rows 1..50 from a 43-row page to a 25-row page
    // copies rows 1..25, with overrides and marks included.
    lastRow = std::min({lastRow, src.rows, dst.rows});
    for (int r = firstRow; r <= lastRow; ++r)
        std::copy_n(src.cells.begin() + (r - 1) * kCols, kCols, dst.cells.begin() + (r - 1) * kCols);
    // CopyRows writes past Put, so it bumps generation_ itself, and only when the visible screen
    // changed.
    if (toPage == 0) ++generation_;
}

bool VideoModel::OnPage(int col, int row) const {
    return col >= 1 && col <= kCols && row >= 1 && row <= Out().rows;
}

Cell VideoModel::Get(int col, int row) const {
    if (!OnPage(col, row)) return Cell{};
    return Out().cells[(row - 1) * kCols + (col - 1)];
}

void VideoModel::Put(int col, int row, Cell c) {
    if (!OnPage(col, row)) return;
    Cell& dst = Out().cells[(row - 1) * kCols + (col - 1)];
    // Equality covers the character, attribute, override and marks.
    if (dst == c) return;
    dst = c;
    Touched();
}

void VideoModel::PutChar(int col, int row, uint8_t ch) {
    if (!OnPage(col, row)) return;
    // The new cell carries only ch and the old attribute, so any override or marks on it are
    // dropped.
    Put(col, row, Cell{ch, Get(col, row).attr});
}

void VideoModel::PutAttr(int col, int row, uint8_t attr) {
    if (!OnPage(col, row)) return;
    Cell c = Get(col, row);
    c.attr = attr;
    Put(col, row, c);
}

int VideoModel::PutUnicode(int col, int row, char32_t cp, uint8_t attr) {
    if (cp < 0x80) {
        Put(col, row, Cell{static_cast<uint8_t>(cp), attr});
        return 1;
    }
    const uint8_t near = UnicodeToCp437(cp);
    const int width = UnicodeWidth(cp);
    // A wide character needs a free column to its right. In column 80 it falls through and, since
    // its width is not 1, keeps no override and shows only its CP437 byte. The same happens to
    // width 0 or -1.
    if (width == 2 && col < kCols) {
        Put(col, row, Cell{near, attr, cp});
        Put(col + 1, row, Cell{' ', attr, kWideTail});
        return 2;
    }
    Put(col, row, Cell{near, attr, width == 1 ? cp : 0});
    return 1;
}

void VideoModel::WriteText(int col, int row, std::string_view cp437, uint8_t attr) {
    for (unsigned char c : cp437) {
        if (col > kCols) break;
        Put(col++, row, Cell{c, attr});
    }
}

void VideoModel::Fill(int col1, int row1, int col2, int row2, uint8_t ch, uint8_t attr) {
    for (int r = std::max(row1, 1); r <= std::min(row2, Out().rows); ++r)
        for (int c = std::max(col1, 1); c <= std::min(col2, kCols); ++c) Put(c, r, Cell{ch, attr});
}

void VideoModel::FillAttr(int col1, int row1, int col2, int row2, uint8_t attr) {
    for (int r = std::max(row1, 1); r <= std::min(row2, Out().rows); ++r)
        for (int c = std::max(col1, 1); c <= std::min(col2, kCols); ++c) PutAttr(c, r, attr);
}

void VideoModel::ScrollUp(int col1, int row1, int col2, int row2, int n, uint8_t attr) {
    col1 = std::max(col1, 1);
    row1 = std::max(row1, 1);
    col2 = std::min(col2, kCols);
    row2 = std::min(row2, Out().rows);
    if (col1 > col2 || row1 > row2 || n <= 0) return;
    const int height = row2 - row1 + 1;
    if (n >= height) {
        Fill(col1, row1, col2, row2, ' ', attr);
        return;
    }
    // Copies top-down so each source row is read before it is overwritten. For example, rows 1..25
    // with n=3: rows 1..22 take rows 4..25, and rows 23..25 are blanked.
    for (int r = row1; r <= row2 - n; ++r)
        for (int c = col1; c <= col2; ++c) Put(c, r, Get(c, r + n));
    Fill(col1, row2 - n + 1, col2, row2, ' ', attr);
}

void VideoModel::ScrollDown(int col1, int row1, int col2, int row2, int n, uint8_t attr) {
    col1 = std::max(col1, 1);
    row1 = std::max(row1, 1);
    col2 = std::min(col2, kCols);
    row2 = std::min(row2, Out().rows);
    if (col1 > col2 || row1 > row2 || n <= 0) return;
    const int height = row2 - row1 + 1;
    if (n >= height) {
        Fill(col1, row1, col2, row2, ' ', attr);
        return;
    }
    // Copies bottom-up for the same reason.
    for (int r = row2; r >= row1 + n; --r)
        for (int c = col1; c <= col2; ++c) Put(c, r, Get(c, r - n));
    Fill(col1, row1, col2, row1 + n - 1, ' ', attr);
}

std::string VideoModel::RowText(int row, int col1, int col2) const {
    std::string s;
    for (int c = std::max(col1, 1); c <= std::min(col2, kCols); ++c) s.push_back(static_cast<char>(Get(c, row).ch));
    return s;
}

std::string VideoModel::RowUtf8(int row, int col1, int col2) const {
    std::string s;
    for (int c = std::max(col1, 1); c <= std::min(col2, kCols); ++c) {
        const Cell cell = Get(c, row);
        // A tail cell adds nothing because the character before it already covers both columns.
        if (cell.uc == kWideTail) continue;
        if (cell.uc) AppendUtf8(s, cell.uc);
        else AppendCp437AsUtf8(s, cell.ch);
        for (char32_t m : cell.marks)
            if (m) AppendUtf8(s, m);
    }
    return s;
}

Cell VideoModel::ScreenCell(int col, int row) const {
    // Ignores the output page and reads page 0 directly.
    if (col < 1 || col > kCols || row < 1 || row > rows_) return Cell{};
    return pages_[0].cells[(row - 1) * kCols + (col - 1)];
}

void VideoModel::SetCursor(int col, int row) {
    cursorCol_ = std::clamp(col, 1, kCols);
    // The row is clamped to the visible screen's height, whatever the output page is.
    cursorRow_ = std::clamp(row, 1, rows_);
}

void VideoModel::SetCursorShape(uint8_t start, uint8_t end) {
    cursorStart_ = start;
    cursorEnd_ = end;
}

}  // namespace wyn
