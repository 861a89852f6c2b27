// Console output of a child painted into a rectangle of the screen, the way the
// console-output hook of a windowed run paints it: bell ignored, backspace
// erases within the window, tabs to stops every 8 columns from the window's
// left edge, line feed and wrapping scroll the window at its bottom row.
// Pure: bytes in, cells of the video model out.
#pragma once

#include <cstdint>
#include <string_view>

namespace wyn {

class VideoModel;

class WindowPainter {
public:
    // Edges are 0-based screen columns and rows, inclusive (left <= right, top <= bottom).
    WindowPainter(VideoModel& video, int left, int top, int right, int bottom, uint8_t attr);

    // Takes the screen cursor, moved into the window, as the window cursor and sets it.
    void TakeScreenCursor();
    // Window cursor, 0-based screen coordinates.
    void SetCursor(int col, int row);
    int Col() const { return col_; }
    int Row() const { return row_; }

    void Put(uint8_t ch);
    void Write(std::string_view bytes);

private:
    void Scroll();
    void ShowCursor();

    VideoModel& video_;
    int left_, top_, right_, bottom_;
    uint8_t attr_;
    int col_, row_;
};

}  // namespace wyn
