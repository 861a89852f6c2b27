/*
 * Draws framed windows on a video page and puts back what they covered. The constructor saves the
 * cells beneath the window (and its shadow), then clears, frames, titles and shadows it; Close, or
 * destruction, writes the saved cells back to the page that was the output page at construction
 * and restores the cursor shape, position and visibility read then. Write, WritePadded,
 * WriteCentred, ClearLine and the scrolls take coordinates counted from 1 inside the frame and
 * clip to that interior, while WriteAt takes screen coordinates clipped to the outer rectangle. A
 * moved-from window has open_ false, so only the new owner restores.
 */
#include "kit/window.h"

#include <algorithm>
#include <utility>

#include "kit/cp437.h"

namespace wyn {

namespace {

// Switches output to a page for the lifetime of the object.
class PageScope {
public:
    // Switches only when the page differs, but the destructor always sets the old page back.
    PageScope(VideoModel& v, int page) : v_(v), old_(v.OutputPage()) {
        if (page != old_) v_.SetOutputPage(page);
    }
    ~PageScope() { v_.SetOutputPage(old_); }
    PageScope(const PageScope&) = delete;
    PageScope& operator=(const PageScope&) = delete;

private:
    VideoModel& v_;
    int old_;
};

}  // namespace

// With Tee and "Files" the result is the left tee, a blank, "Files", a blank and the right tee:
// nine bytes; None gives the title unchanged.
std::string TitleText(std::string_view title, TitleBrackets brackets) {
    char open = 0, close = 0;
    switch (brackets) {
        case TitleBrackets::Tee: open = static_cast<char>(glyph::kTeeLeftDouble), close = static_cast<char>(glyph::kTeeRightDouble); break;
        case TitleBrackets::DoubleTee: open = static_cast<char>(glyph::kTeeLeftBoth), close = static_cast<char>(glyph::kTeeRightBoth); break;
        case TitleBrackets::SingleTee: open = static_cast<char>(glyph::kTeeLeftSingle), close = static_cast<char>(glyph::kTeeRightSingle); break;
        case TitleBrackets::None: return std::string(title);
    }
    std::string out;
    out += open;
    out += ' ';
    out += title;
    out += ' ';
    out += close;
    return out;
}

// Needs at least two columns and two rows, since the corners take both ends; edges run between the
// corners only.
void DrawFrame(VideoModel& v, int left, int top, int right, int bottom, FrameKind kind, uint8_t attr) {
    if (kind == FrameKind::None || right <= left || bottom <= top) return;
    const bool dbl = kind == FrameKind::Double;
    const uint8_t h = dbl ? glyph::kDoubleHorizontal : glyph::kSingleHorizontal;
    const uint8_t vert = dbl ? glyph::kDoubleVertical : glyph::kSingleVertical;
    v.Put(left, top, dbl ? glyph::kDoubleTopLeft : glyph::kSingleTopLeft, attr);
    v.Put(right, top, dbl ? glyph::kDoubleTopRight : glyph::kSingleTopRight, attr);
    v.Put(left, bottom, dbl ? glyph::kDoubleBottomLeft : glyph::kSingleBottomLeft, attr);
    v.Put(right, bottom, dbl ? glyph::kDoubleBottomRight : glyph::kSingleBottomRight, attr);
    for (int c = left + 1; c < right; ++c) {
        v.Put(c, top, h, attr);
        v.Put(c, bottom, h, attr);
    }
    for (int r = top + 1; r < bottom; ++r) {
        v.Put(left, r, vert, attr);
        v.Put(right, r, vert, attr);
    }
}

Window::Window(VideoModel& video, int left, int top, int right, int bottom, const WindowStyle& style)
    : video_(video),
      left_(left),
      top_(top),
      right_(std::max(left, right)),
      bottom_(std::max(top, bottom)),
      frameWidth_(style.frame == FrameKind::None ? 0 : 1),
      style_(style),
      page_(video.OutputPage()),
      cursorCol_(video.CursorCol()),
      cursorRow_(video.CursorRow()),
      cursorStart_(video.CursorStart()),
      cursorEnd_(video.CursorEnd()),
      cursorVisible_(video.CursorVisible()) {
    // A frame needs room for itself; a window too small for one has none.
    if (right_ - left_ < 1 || bottom_ - top_ < 1) frameWidth_ = 0;
    // Saving comes before the fill, frame and shadow, so the saved cells are what lay there before
    // and Restore can put them back.
    SaveBeneath();
    if (style_.clear) video_.Fill(left_, top_, right_, bottom_, ' ', style_.textAttr);
    DrawFrame();
    if (style_.shadow) DrawShadow();
}

Window::Window(Window&& o) noexcept
    : video_(o.video_),
      left_(o.left_),
      top_(o.top_),
      right_(o.right_),
      bottom_(o.bottom_),
      frameWidth_(o.frameWidth_),
      style_(std::move(o.style_)),
      page_(o.page_),
      saved_(std::move(o.saved_)),
      cursorCol_(o.cursorCol_),
      cursorRow_(o.cursorRow_),
      cursorStart_(o.cursorStart_),
      cursorEnd_(o.cursorEnd_),
      cursorVisible_(o.cursorVisible_),
      open_(std::exchange(o.open_, false)) {}

Window::~Window() { Close(); }

// open_ is cleared before restoring, so an explicit Close followed by the destructor restores only
// once.
void Window::Close() {
    if (!open_) return;
    open_ = false;
    Restore();
}

// The saved rectangle grows by two columns and one row when there is a shadow and is clipped to
// the page; for a window ending at column 79 with a shadow on an 80-column page, saved_.right is
// min(80, 81) = 80. Cells are kept row by row, the order Restore reads them back in.
void Window::SaveBeneath() {
    const int extraCols = style_.shadow ? 2 : 0, extraRows = style_.shadow ? 1 : 0;
    const int rows = video_.PageRows(page_);
    saved_.left = std::max(1, left_);
    saved_.top = std::max(1, top_);
    saved_.right = std::min(VideoModel::kCols, right_ + extraCols);
    saved_.bottom = std::min(rows, bottom_ + extraRows);
    saved_.cells.clear();
    if (saved_.right < saved_.left || saved_.bottom < saved_.top) return;
    saved_.cells.reserve(static_cast<size_t>(saved_.right - saved_.left + 1) * (saved_.bottom - saved_.top + 1));
    for (int r = saved_.top; r <= saved_.bottom; ++r)
        for (int c = saved_.left; c <= saved_.right; ++c) saved_.cells.push_back(video_.Get(c, r));
}

void Window::Restore() {
    // If the page is no longer allocated the cells are skipped, but the cursor is still restored;
    // the scope writes them to the window's own page whatever page is current.
    if (video_.PageAllocated(page_)) {
        PageScope scope(video_, page_);
        size_t i = 0;
        for (int r = saved_.top; r <= saved_.bottom; ++r)
            for (int c = saved_.left; c <= saved_.right && i < saved_.cells.size(); ++c) video_.Put(c, r, saved_.cells[i++]);
    }
    video_.SetCursorShape(cursorStart_, cursorEnd_);
    video_.SetCursor(cursorCol_, cursorRow_);
    video_.SetCursorVisible(cursorVisible_);
}

// For left 10, right 20, top 5, bottom 8: rows 6 to 8 darken columns 21 and 22, and row 9 darkens
// columns 12 to 22; cells off the page are passed over.
void Window::DrawShadow() {
    // Two columns to the right and one row below, offset by two: the cells keep
    // their characters and are darkened.
    for (int r = top_ + 1; r <= bottom_ + 1; ++r)
        for (int c = (r > bottom_ ? left_ + 2 : right_ + 1); c <= right_ + 2; ++c)
            if (video_.OnPage(c, r)) video_.PutAttr(c, r, kShadowAttr);
}

void Window::DrawFrame() {
    if (frameWidth_ == 0) return;
    const FrameKind kind = style_.frame;
    wyn::DrawFrame(video_, left_, top_, right_, bottom_, kind, style_.frameAttr);
    if (!style_.title.empty()) SetTitle(style_.title, style_.titleCol);
}

void Window::SetTitle(std::string_view title, int titleCol) {
    // title may view style_.title itself (the constructor passes it): decorate it before replacing it.
    const std::string text = TitleText(title, style_.brackets);
    style_.title = std::string(title);
    style_.titleCol = titleCol;
    if (style_.title.empty()) return;
    // A titleCol of 0 or less puts the title two columns right of the left corner.
    const int col = titleCol > 0 ? titleCol : left_ + 2;
    // The title never runs over the corner.
    const int room = std::max(0, right_ - col);
    // With left 10 and right 20 the title starts at 12 with room 8, so its last byte lands at most
    // at column 19, left of the corner.
    WriteAt(col, top_, std::string_view(text).substr(0, static_cast<size_t>(room)), style_.frameAttr);
}

void Window::WriteAt(int col, int row, std::string_view text, uint8_t attr) {
    // Unlike Write, rows and columns here are screen positions, and the frame itself can be
    // written over.
    if (row < top_ || row > bottom_) return;
    for (size_t i = 0; i < text.size(); ++i) {
        const int c = col + static_cast<int>(i);
        if (c < left_) continue;
        if (c > right_) break;
        video_.Put(c, row, static_cast<uint8_t>(text[i]), attr);
    }
}

void Window::Write(int x, int y, std::string_view text) { Write(x, y, text, style_.textAttr); }

void Window::Write(int x, int y, std::string_view text, uint8_t attr) {
    // Inner position (1,1) is InnerLeft(), InnerTop(); bytes left of column 1 are skipped and the
    // rest stop at the inner width.
    if (y < 1 || y > InnerHeight()) return;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cx = x + static_cast<int>(i);
        if (cx < 1) continue;
        if (cx > InnerWidth()) break;
        video_.Put(InnerLeft() + cx - 1, InnerTop() + y - 1, static_cast<uint8_t>(text[i]), attr);
    }
}

void Window::WritePadded(int x, int y, std::string_view text, int width, uint8_t attr) {
    if (width <= 0) return;
    // The line is cut or padded to exactly width, so a shorter text also blanks what an older,
    // longer one left.
    std::string line(text.substr(0, static_cast<size_t>(width)));
    line.resize(static_cast<size_t>(width), ' ');
    Write(x, y, line, attr);
}

void Window::WriteCentred(int y, std::string_view text, uint8_t attr) {
    const int w = InnerWidth();
    if (w <= 0) return;
    const std::string_view cut = text.substr(0, static_cast<size_t>(w));
    // For an inner width of 20 and a 5-byte text, (20 - 5) / 2 = 7 blanks go before it and
    // WritePadded fills the rest.
    std::string line(static_cast<size_t>((w - static_cast<int>(cut.size())) / 2), ' ');
    line += cut;
    WritePadded(1, y, line, w, attr);
}

void Window::Clear() {
    if (InnerWidth() <= 0 || InnerHeight() <= 0) return;
    video_.Fill(InnerLeft(), InnerTop(), InnerRight(), InnerBottom(), ' ', style_.textAttr);
}

void Window::ClearLine(int y) {
    if (y < 1 || y > InnerHeight()) return;
    const int row = InnerTop() + y - 1;
    video_.Fill(InnerLeft(), row, InnerRight(), row, ' ', style_.textAttr);
}

void Window::ScrollUp(int n, int y1, int y2) {
    // A y2 below 1 or past the interior means the last inner row; a count of 0 or less, or y2
    // above y1, scrolls nothing.
    if (y1 < 1) y1 = 1;
    if (y2 < 1 || y2 > InnerHeight()) y2 = InnerHeight();
    if (y2 < y1 || n <= 0) return;
    video_.ScrollUp(InnerLeft(), InnerTop() + y1 - 1, InnerRight(), InnerTop() + y2 - 1, n, style_.textAttr);
}

void Window::ScrollDown(int n, int y1, int y2) {
    // The same bounds as ScrollUp, with the region moving down and the text attribute given for
    // the opened rows.
    if (y1 < 1) y1 = 1;
    if (y2 < 1 || y2 > InnerHeight()) y2 = InnerHeight();
    if (y2 < y1 || n <= 0) return;
    video_.ScrollDown(InnerLeft(), InnerTop() + y1 - 1, InnerRight(), InnerTop() + y2 - 1, n, style_.textAttr);
}

}  // namespace wyn
