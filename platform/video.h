// The text screen as the programs see it: 80 columns by 25, 43 or 50 rows of
// (CP437 character, attribute) cells, a cursor, the blink/intensity switch and
// off-screen pages. Every piece of drawing and every read-back goes through here;
// the terminal renderer only ever looks at page 0 (the visible screen).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wyn {

// How the visible screen changed, for a painter that sends only changes.
enum class ScreenChange {
    Cells,        // cells changed; the cursor stays put
    CursorShape,  // the cursor's scan lines or visibility changed
    CursorMoved,  // the cursor moved
    Cleared,      // every cell was cleared in the attribute of the first cell; the cursor went home
};

// What a wide character leaves in the cell to its right.
constexpr char32_t kWideTail = 0x110000;

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = 0x07;
    // A Unicode character shown instead of ch (0: ch is shown as CP437). Only file
    // contents and the real names shown beside aliases use it; ch then holds the
    // nearest CP437 byte for whoever reads bytes.
    // A wide character fills its cell and the next one, which holds kWideTail.
    char32_t uc = 0;
    // Combining marks (accents and the like) drawn over the cell's character, in
    // order; 0 where there are none. Only file contents put them there.
    std::array<char32_t, 2> marks{};
    bool operator==(const Cell&) const = default;
};

class VideoModel {
public:
    static constexpr int kCols = 80;
    static constexpr int kMaxPages = 8;

    explicit VideoModel(int rows = 25);

    // The most rows (50, 43 or 25) a device of deviceRows rows can show whole;
    // 25 when it cannot even show that many.
    static int RowsToFit(int deviceRows) { return deviceRows >= 50 ? 50 : deviceRows >= 43 ? 43 : 25; }

    int Rows() const { return rows_; }
    int Cols() const { return kCols; }
    // 25, 43 or 50; any other value is ignored. Clears every page.
    void SetRows(int rows);

    // Where Put/Get/Fill/Scroll act: 0 is the visible screen, 1..7 off-screen pages.
    int OutputPage() const { return output_; }
    bool SetOutputPage(int page);  // false if the page is not allocated
    bool AllocPage(int page, int rows);
    void FreePage(int page);
    bool PageAllocated(int page) const;
    int PageRows(int page) const;
    // Copies rows [firstRow, lastRow] (1-based) between pages; rows missing on either side are skipped.
    void CopyRows(int fromPage, int toPage, int firstRow, int lastRow);
    void CopyPage(int fromPage, int toPage) { CopyRows(fromPage, toPage, 1, 50); }

    // 1-based coordinates on the output page; anything off the page is clipped.
    bool OnPage(int col, int row) const;
    Cell Get(int col, int row) const;
    void Put(int col, int row, Cell c);
    void Put(int col, int row, uint8_t ch, uint8_t attr) { Put(col, row, Cell{ch, attr}); }
    void PutChar(int col, int row, uint8_t ch);
    // Changes the colour only: the character (override and all) stays.
    void PutAttr(int col, int row, uint8_t attr);
    // One Unicode character at (col,row): ASCII as its byte, other characters as an
    // override of one cell or, when wide, of two. A wide character with no room left
    // on the row, or one the terminal cannot print, shows as its CP437 byte. Returns
    // the cells written.
    int PutUnicode(int col, int row, char32_t cp, uint8_t attr);
    // Writes the bytes from (col,row) to the right; characters past column 80 are dropped.
    void WriteText(int col, int row, std::string_view cp437, uint8_t attr);
    void Fill(int col1, int row1, int col2, int row2, uint8_t ch, uint8_t attr);
    void FillAttr(int col1, int row1, int col2, int row2, uint8_t attr);
    // Scrolls the rectangle by n lines (up or down); the freed lines are filled with blanks in attr.
    // n larger than the height clears the rectangle.
    void ScrollUp(int col1, int row1, int col2, int row2, int n, uint8_t attr);
    void ScrollDown(int col1, int row1, int col2, int row2, int n, uint8_t attr);
    // Read the text of a row segment (for tests and the screen saver).
    std::string RowText(int row, int col1 = 1, int col2 = kCols) const;
    // The same as the terminal shows it: UTF-8, overrides included, wide tails left out.
    std::string RowUtf8(int row, int col1 = 1, int col2 = kCols) const;

    // Reads any cell of the visible screen regardless of the output page.
    Cell ScreenCell(int col, int row) const;
    // The kCols cells of a row (1..Rows()) of the visible screen, for bulk readers.
    const Cell* ScreenRow(int row) const { return &pages_[0].cells[static_cast<size_t>(row - 1) * kCols]; }

    // Cursor of the visible screen.
    int CursorCol() const { return cursorCol_; }
    int CursorRow() const { return cursorRow_; }
    void SetCursor(int col, int row);
    // Scan lines of the cursor block (start, end), as the BIOS keeps them; start >= 0x20 hides it.
    uint8_t CursorStart() const { return cursorStart_; }
    uint8_t CursorEnd() const { return cursorEnd_; }
    void SetCursorShape(uint8_t start, uint8_t end);
    bool CursorVisible() const { return cursorVisible_ && cursorStart_ < 0x20; }
    void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

    // true: attribute bit 7 blinks; false: bit 7 selects a bright background.
    bool BlinkEnabled() const { return blink_; }
    void SetBlink(bool on) { blink_ = on; }

    // Bumped by every change of the visible screen; lets the renderer skip idle frames.
    uint64_t Generation() const { return generation_; }

private:
    struct Page {
        int rows = 0;
        std::vector<Cell> cells;
    };
    Page& Out() { return pages_[output_]; }
    const Page& Out() const { return pages_[output_]; }
    void Touched() {
        if (output_ == 0) ++generation_;
    }

    int rows_;
    int output_ = 0;
    Page pages_[kMaxPages];
    int cursorCol_ = 1, cursorRow_ = 1;
    uint8_t cursorStart_ = 6, cursorEnd_ = 7;
    bool cursorVisible_ = true;
    bool blink_ = true;
    uint64_t generation_ = 1;
};

// Hides the cursor of the visible screen while it lives and puts its
// visibility back afterwards.
class HiddenCursor {
public:
    explicit HiddenCursor(VideoModel& video) : video_(video), wasVisible_(video.CursorVisible()) {
        video_.SetCursorVisible(false);
    }
    ~HiddenCursor() { video_.SetCursorVisible(wasVisible_); }
    HiddenCursor(const HiddenCursor&) = delete;
    HiddenCursor& operator=(const HiddenCursor&) = delete;

private:
    VideoModel& video_;
    bool wasVisible_;
};

}  // namespace wyn
