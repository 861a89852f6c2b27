// Framed windows that save what lies beneath them and put it back when they
// close. Windows nest: each one is an object whose destructor restores the
// screen, so the innermost one is always restored first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video.h"

namespace wyn {

enum class FrameKind : uint8_t { None, Single, Double };

// The pair of characters around a title on the top border.
enum class TitleBrackets : uint8_t {
    Tee,        // "╡ Title ╞"  (dialogs and message boxes)
    DoubleTee,  // "╣ Title ╠"  (speed search, drive selection, About boxes)
    SingleTee,  // "┤ Title ├"  (single-line frames)
    None,       // the text exactly as given
};

// The decorated title text: bracket, blank, title, blank, bracket.
std::string TitleText(std::string_view title, TitleBrackets brackets);

struct WindowStyle {
    FrameKind frame = FrameKind::Double;
    bool shadow = false;
    uint8_t frameAttr = 0x1F;  // border and title
    uint8_t textAttr = 0x1F;   // inside
    std::string title;         // CP437; empty: no title
    TitleBrackets brackets = TitleBrackets::Tee;
    int titleCol = 0;          // screen column of the title's first character; 0: left + 2
    bool clear = true;         // blank the inside when opening
};

// Drop shadow cells keep their character and take this attribute (dark grey on black).
constexpr uint8_t kShadowAttr = 0x08;

class Window {
public:
    // Opens a window with its frame on the rectangle (1-based, inclusive) of the
    // current output page. Parts off the page are clipped.
    Window(VideoModel& video, int left, int top, int right, int bottom, const WindowStyle& style);
    ~Window();
    Window(Window&& other) noexcept;
    Window& operator=(Window&&) = delete;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Restores what lay beneath (and the cursor) now; later calls do nothing.
    void Close();
    bool IsOpen() const { return open_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Right() const { return right_; }
    int Bottom() const { return bottom_; }
    // The inside, without the frame.
    int InnerLeft() const { return left_ + frameWidth_; }
    int InnerTop() const { return top_ + frameWidth_; }
    int InnerRight() const { return right_ - frameWidth_; }
    int InnerBottom() const { return bottom_ - frameWidth_; }
    int InnerWidth() const { return InnerRight() - InnerLeft() + 1; }
    int InnerHeight() const { return InnerBottom() - InnerTop() + 1; }
    const WindowStyle& Style() const { return style_; }
    VideoModel& Video() { return video_; }

    // Writing in screen coordinates, clipped to the window (frame included, so
    // callers can write on the border). Characters outside are dropped.
    void WriteAt(int col, int row, std::string_view text, uint8_t attr);
    // Writing relative to the inside: (1, 1) is the first inner cell; clipped to the inside.
    void Write(int x, int y, std::string_view text);
    void Write(int x, int y, std::string_view text, uint8_t attr);
    // Text cut or padded with blanks to exactly width cells.
    void WritePadded(int x, int y, std::string_view text, int width, uint8_t attr);
    // Text centred on an inner line, the rest of the line blanked (cut to the inner width).
    void WriteCentred(int y, std::string_view text, uint8_t attr);
    void SetTitle(std::string_view title, int titleCol = 0);
    // Blanks the inside in the text attribute.
    void Clear();
    void ClearLine(int y);
    // Scrolls the inside (or the inner lines y1..y2) by n lines.
    void ScrollUp(int n, int y1 = 0, int y2 = 0);
    void ScrollDown(int n, int y1 = 0, int y2 = 0);
    // Redraws the frame and title (after a caller painted over them).
    void DrawFrame();

private:
    struct Saved {
        int left = 0, top = 0, right = -1, bottom = -1;  // on-page part of the saved area
        std::vector<Cell> cells;
    };
    void SaveBeneath();
    void Restore();
    void DrawShadow();

    VideoModel& video_;
    int left_, top_, right_, bottom_;
    int frameWidth_;
    WindowStyle style_;
    int page_;
    Saved saved_;
    int cursorCol_, cursorRow_;
    uint8_t cursorStart_, cursorEnd_;
    bool cursorVisible_;
    bool open_ = true;
};

// Draws a frame on the output page without saving anything.
void DrawFrame(VideoModel& video, int left, int top, int right, int bottom, FrameKind kind, uint8_t attr);

}  // namespace wyn
