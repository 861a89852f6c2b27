/*
 * Writes bytes into a rectangle of the video model as a teletype would, with its own cursor. Its
 * coordinates are 0-based and each call into VideoModel adds 1. Put handles bell, backspace, tab,
 * line feed and carriage return, wraps at the right edge and scrolls the rectangle at the bottom.
 * Every Put ends by moving the screen cursor to the painter's.
 */
#include "fm/shell/window_painter.h"

#include <algorithm>

#include "platform/video.h"

namespace wyn {

WindowPainter::WindowPainter(VideoModel& video, int left, int top, int right, int bottom, uint8_t attr)
    : video_(video), left_(left), top_(top), right_(right), bottom_(bottom), attr_(attr), col_(left), row_(top) {}

// Converts the screen's 1-based cursor into the painter's 0-based one, clamped into the window.
void WindowPainter::TakeScreenCursor() { SetCursor(video_.CursorCol() - 1, video_.CursorRow() - 1); }

void WindowPainter::SetCursor(int col, int row) {
    col_ = std::clamp(col, left_, right_);
    row_ = std::clamp(row, top_, bottom_);
    ShowCursor();
}

void WindowPainter::ShowCursor() { video_.SetCursor(col_ + 1, row_ + 1); }

void WindowPainter::Scroll() { video_.ScrollUp(left_ + 1, top_ + 1, right_ + 1, bottom_ + 1, 1, attr_); }

void WindowPainter::Put(uint8_t ch) {
    switch (ch) {
        case 0x07:
            break;
        // Backspace erases the cell it moves onto and stops at the left edge.
        case 0x08:
            if (col_ > left_) {
                --col_;
                video_.Put(col_ + 1, row_ + 1, ' ', attr_);
            }
            break;
        case 0x09: {
            // Blanks as ordinary characters, so a tab at the right edge wraps like text.
            const int count = ((col_ - left_ + 8) & 0xF8) + left_ - col_;
            for (int i = 0; i < count; ++i) Put(' ');
            break;
        }
        // A line feed keeps the column and scrolls when it is on the bottom row.
        case 0x0A:
            if (row_ == bottom_) Scroll();
            else ++row_;
            break;
        case 0x0D:
            col_ = left_;
            break;
        default:
            video_.Put(col_ + 1, row_ + 1, ch, attr_);
            // After the last column the cursor wraps to the next row, scrolling the window when it
            // was already on the bottom row.
            if (col_ < right_) {
                ++col_;
            } else {
                col_ = left_;
                if (row_ < bottom_) ++row_;
                else Scroll();
            }
            break;
    }
    ShowCursor();
}

void WindowPainter::Write(std::string_view bytes) {
    for (char c : bytes) Put(static_cast<uint8_t>(c));
}

}  // namespace wyn
