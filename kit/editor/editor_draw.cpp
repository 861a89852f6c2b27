// What the editor puts on the screen: the rows of its window, with TABs spread
// to the tab size, control characters as their glyphs and the block marked.
// Every row is drawn into the video model on each key; the terminal then gets
// only the cells that changed.
#include <algorithm>

#include "kit/editor/editor.h"

namespace wyn {

int Editor::VisualCol(int64_t line, size_t col) const {
    const std::string_view t = text_.Text(line);
    const int tab = settings_.tabSize;
    int v = 0;
    const size_t n = std::min(col, t.size());
    for (size_t i = 0; i < n;) {
        const TextChar c = CharAt(t, i, encoding_);
        v = t[i] == '\t' ? (v / tab + 1) * tab : v + c.width;
        i += c.len;
    }
    return v;
}

size_t Editor::ColForVisual(int64_t line, int vcol) const {
    const std::string_view t = text_.Text(line);
    const int tab = settings_.tabSize;
    int v = 0;
    for (size_t i = 0; i < t.size();) {
        const TextChar c = CharAt(t, i, encoding_);
        const int next = t[i] == '\t' ? (v / tab + 1) * tab : v + c.width;
        if (next > vcol) return i;
        v = next;
        i += c.len;
    }
    return t.size();
}

void Editor::ScrollToCursor() {
    const int height = bottom_ - topRow_ + 1;
    const int width = right_ - left_ + 1;
    if (cursor_.line < top_) top_ = cursor_.line;
    if (cursor_.line >= top_ + height) top_ = cursor_.line - height + 1;
    top_ = std::clamp<int64_t>(top_, 0, std::max<int64_t>(0, text_.LineCount() - 1));
    const int v = VisualCol(cursor_.line, cursor_.col);
    // Sideways the window jumps by a few columns, so typing on does not shift it each key.
    const int step = std::max(1, std::min(20, width / 4));
    if (v < leftCol_) leftCol_ = std::max(0, v - step);
    if (v >= leftCol_ + width) leftCol_ = v - width + step;
}

void Editor::DrawRow(int row) {
    VideoModel& video = input_.host().console.Video();
    const int width = right_ - left_ + 1;
    const int y = topRow_ + row;
    const int64_t line = top_ + row;
    video.Fill(left_, y, right_, y, ' ', settings_.textAttr);
    if (line >= text_.LineCount()) return;
    const std::string_view t = text_.Text(line);
    const bool block = BlockShown();
    const int tab = settings_.tabSize;
    const int end = leftCol_ + width;
    int v = 0;
    for (size_t i = 0; i < t.size() && v < end;) {
        const TextChar c = CharAt(t, i, encoding_);
        const uint8_t ch = c.ch;
        const int next = t[i] == '\t' ? (v / tab + 1) * tab : v + c.width;
        if (next > leftCol_) {
            uint8_t attr = c.uc == 0 && ch < 32 && ch != '\t' ? settings_.controlAttr : settings_.textAttr;
            const TextPos p{line, i};
            if (block && *blockBegin_ <= p && p < *blockEnd_) attr = settings_.blockAttr;
            if (c.width == 2 && v >= leftCol_ && next <= end) {
                video.Put(left_ + (v - leftCol_), y, Cell{ch, attr, c.uc});
                video.Put(left_ + (v - leftCol_) + 1, y, Cell{' ', attr, kWideTail});
            } else {
                // A wide character cut by an edge of the window shows as blanks.
                const Cell shown = t[i] == '\t' || c.width == 2 ? Cell{' ', attr} : Cell{ch, attr, c.uc};
                for (int x = std::max(v, leftCol_); x < next && x < end; ++x) video.Put(left_ + (x - leftCol_), y, shown);
            }
        }
        v = next;
        i += c.len;
    }
    // A block that takes in the line end shows it as one marked cell past the text.
    if (block && line < blockEnd_->line && *blockBegin_ <= TextPos{line, t.size()} && v >= leftCol_ && v < end)
        video.Put(left_ + (v - leftCol_), y, ' ', settings_.blockAttr);
}

void Editor::Show() {
    ScrollToCursor();
    VideoModel& video = input_.host().console.Video();
    for (int r = 0; r <= bottom_ - topRow_; ++r) DrawRow(r);
    if (hooks_.status) hooks_.status();
    video.SetCursor(left_ + VisualCol(cursor_.line, cursor_.col) - leftCol_, topRow_ + static_cast<int>(cursor_.line - top_));
    // Insert mode shows the thin cursor, overwrite the full block.
    if (settings_.insert) video.SetCursorShape(6, 7);
    else video.SetCursorShape(0, 7);
    video.SetCursorVisible(true);
}

}  // namespace wyn
