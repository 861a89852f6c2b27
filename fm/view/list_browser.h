// ListBrowser: a window of numbered lines with vertical and horizontal
// scrolling, search with highlighting, automatic scrolling and mouse scrolling.
// Where the lines come from and what the status rows say is up to the kind of
// viewer derived from it (the text viewer, the archive viewer).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fm/view/viewer_context.h"
#include "kit/text_cells.h"

namespace wyn {

class ListBrowser {
public:
    static constexpr uint8_t kTextColour = 0x07;
    static constexpr uint8_t kMarkColour = 0x0E;
    static constexpr uint8_t kMatchColour = 0x0E;
    static constexpr size_t kMaxText = 80;      // search and highlight texts
    static constexpr int kMaxColumn = 255;      // lines keep at most this many characters
    static constexpr int kMaxDelay = 2000;

    // The window in 1-based screen coordinates.
    ListBrowser(ViewerContext& ctx, int left, int top, int right, int bottom);
    virtual ~ListBrowser();
    ListBrowser(const ListBrowser&) = delete;
    ListBrowser& operator=(const ListBrowser&) = delete;

    virtual std::string GetLine(int64_t n);
    virtual void DrawLine(int row);  // 1-based row of the window
    virtual void GoEnd();
    virtual void DrawStatus() {}
    virtual uint8_t GetViewerKey();
    // Draws the status, reads one key and acts on it; returns the key (Esc ends the viewer).
    virtual uint8_t HandleKey();
    // Asks on the prompt line; the answer as typed, in UTF-8.
    virtual std::string PromptLine(std::string_view) { return {}; }
    virtual void ShowStatusText(std::string_view) {}
    virtual void SearchForward();
    virtual void SearchBackward();
    // Draws the whole viewer again after the screen changed its number of rows.
    virtual void RedrawScreen() { Redraw(); }

    void Redraw();
    void LineDown();
    void LineUp();
    void PageDown();
    void PageUp();
    void GoHome();
    void ScrollLeft(int columns);
    void ScrollRight(int columns);
    void SetTop(int64_t line);
    void AutoScroll();

    int64_t Top() const { return top_; }
    int64_t TotalLines() const { return total_; }
    int FirstColumn() const { return firstColumn_; }
    int Height() const { return height_; }
    int Width() const { return width_; }
    int AutoDelay() const { return delay_; }
    bool AutoScrolling() const { return autoActive_; }
    // As typed (UTF-8); the search text upper-cased unless the search is case-sensitive.
    const std::string& SearchText() const { return searchText_; }
    const std::string& HighlightText() const { return highlight_; }

    // How the lines' bytes are shown: one cell per CP437 byte, or UTF-8 characters.
    TextEncoding Encoding() const { return encoding_; }

protected:
    void SetTotalLines(int64_t total) { total_ = total; }
    void SetEncoding(TextEncoding enc) { encoding_ = enc; }
    // A key the browser itself does not use, for the viewer derived from it.
    virtual void OtherKey(uint8_t) {}
    // A typed text as the lines' bytes hold it; nothing when they cannot (a
    // character CP437 lacks in a CP437 text), and then it matches nothing.
    std::optional<std::string> SearchBytesOf(std::string_view text) const { return SearchBytes(text, encoding_); }
    // The first line in first..last (forward) or first down to last (backward) that the
    // search text matches; 0 when none, -1 when the user stopped the search.
    // A viewer with a faster way may replace it.
    virtual int64_t FindLine(int64_t first, int64_t last, bool forward);
    bool Matches(const std::string& line) const;
    // Asked while a search runs: true once the user pressed Esc (or the right
    // button) to stop it. Polls the input at most every few milliseconds.
    bool SearchAborted();
    bool CaseSensitive() const { return caseSensitive_; }
    VideoModel& Video() { return ctx_.input.host().console.Video(); }
    ViewerContext& ctx_;
    int left_, topRow_, right_, bottomRow_;
    int height_, width_;
    int64_t lastShown_ = 0;

private:
    void Reposition();  // "Repositioning..." while every row is drawn again
    void StartSearch(bool caseSensitive);
    void AskTabSize();
    int ClickRegion(int col, int row) const;
    void UpdatePointerShape();
    // Between keys: takes the rows a resized terminal can hold, as the main screen does.
    void FollowScreenSize();

    int64_t top_ = 1;
    int64_t total_ = 0;
    int firstColumn_ = 1;
    std::string highlight_;
    bool autoActive_ = false;
    int delay_ = 150;
    std::string searchText_;
    bool caseSensitive_ = false;
    bool held_ = false;  // the left button is still down after a click in a scroll region
    uint8_t heldKey_ = 0;
    int idleSlot_ = -1;
    uint16_t savedScreenMask_ = 0, savedCursorMask_ = 0;
    uint64_t sizeGeneration_ = 0;
    int fittedRows_ = 25;
    uint64_t lastAbortPollMs_ = 0;
    bool abortPolled_ = false;
    TextEncoding encoding_ = TextEncoding::Cp437;
};

// Takes what waits in the input: true when it holds Esc or a right-button
// press (or, when asked, the input is closed), the keys that mean "stop" in the
// viewers. Other keys pressed meanwhile are dropped.
bool LeaveRequested(Input& in, bool closedInputLeaves = true);

// ASCII letters upper-cased; other bytes unchanged.
std::string UpperAscii(std::string_view s);

}  // namespace wyn
