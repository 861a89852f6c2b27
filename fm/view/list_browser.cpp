/*
 * A scrolling text window that subclasses fill through GetLine and extend through OtherKey. top_
 * is the 1-based first line shown, firstColumn_ the first column shown, and total_ the line count;
 * every move changes these, then redraws one row or the whole window. HandleKey draws the status,
 * gets a key from GetViewerKey, which turns mouse clicks in the scroll regions into arrow keys,
 * and dispatches it to scrolling, search, auto-scroll or the tab-size prompt. The constructor
 * saves the pointer masks and registers an idle task that reshapes the pointer; the destructor
 * removes the task and restores the masks.
 */
#include "fm/view/list_browser.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <vector>

#include "common/byte_scan.h"
#include "platform/cp437.h"

namespace wyn {

namespace {
constexpr uint8_t kRightMark = 0xAF;  // »
constexpr uint8_t kLeftMark = 0xAE;   // «
// Pointer shapes over the scroll regions: arrows, a diamond elsewhere.
constexpr uint8_t kShapeUp = 0x18, kShapeDown = 0x19, kShapeRight = 0x1A, kShapeLeft = 0x1B, kShapeElse = 0x04;
// Interval between repeated keys while the button is held in a scroll region.
constexpr int kClickRepeatMs = 50;
// A search looks at the keyboard this often, so Esc stops it at once without
// the look costing anything next to the search itself.
constexpr uint64_t kAbortPollMs = 10;
// A forward search looks for Esc only once every 256 lines, and SearchAborted thins this further
// by time.
constexpr int64_t kLinesPerAbortPoll = 256;
}  // namespace

std::string UpperAscii(std::string_view s) {
    return AsciiUpper(s);
}

namespace {
// The first max characters of UTF-8 text.
std::string FirstChars(std::string_view utf8, size_t max) {
    // Counts code points, not bytes: with "héllo" and max 2 the result is "hé", three bytes; a
    // zero-length decode takes the rest of the text and ends the loop.
    size_t at = 0;
    for (size_t n = 0; at < utf8.size() && n < max; ++n) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(utf8.substr(at), &cp);
        at += len ? len : utf8.size() - at;
    }
    return std::string(utf8.substr(0, at));
}
}  // namespace

ListBrowser::ListBrowser(ViewerContext& ctx, int left, int top, int right, int bottom)
    : ctx_(ctx), left_(left), topRow_(top), right_(right), bottomRow_(bottom),
      height_(bottom - top + 1), width_(right - left + 1) {
    MousePointer& p = ctx_.input.host().console.Pointer();
    savedScreenMask_ = p.screenMask;
    savedCursorMask_ = p.cursorMask;
    // The idle task keeps the pointer glyph matching the region under it; its slot is removed in
    // the destructor.
    idleSlot_ = ctx_.input.AddIdleTask([this] { UpdatePointerShape(); });
    const Console& c = ctx_.input.host().console;
    sizeGeneration_ = c.SizeGeneration();
    // fittedRows_ remembers the row count that fitted the device at the last check.
    fittedRows_ = VideoModel::RowsToFit(c.DeviceRows());
}

void ListBrowser::FollowScreenSize() {
    const Console& c = ctx_.input.host().console;
    // The generation only changes when the console size changed, so most calls return here.
    if (c.SizeGeneration() == sizeGeneration_) return;
    sizeGeneration_ = c.SizeGeneration();
    VideoModel& v = Video();
    const int rows = v.Rows();
    const int fit = VideoModel::RowsToFit(c.DeviceRows());
    // Nothing is done when the fitted count is the one seen before and the screen is no taller
    // than it.
    if (fit == fittedRows_ && rows <= fit) return;
    fittedRows_ = fit;
    if (fit == rows) return;
    // The window keeps its distance from the screen's bottom row.
    v.SetRows(fit);
    // Growing from 25 to 50 rows moves bottomRow_ down by 25, and height_ follows.
    bottomRow_ += fit - rows;
    height_ = bottomRow_ - topRow_ + 1;
    RedrawScreen();
}

ListBrowser::~ListBrowser() {
    if (idleSlot_ > 0) ctx_.input.RemoveIdleTask(idleSlot_);
    MousePointer& p = ctx_.input.host().console.Pointer();
    p.screenMask = savedScreenMask_;
    p.cursorMask = savedCursorMask_;
}

// The base class has no lines: every row draws empty.
std::string ListBrowser::GetLine(int64_t) { return {}; }

void ListBrowser::DrawLine(int row) {
    const int screenRow = topRow_ + row - 1;
    const std::string line = GetLine(top_ + row - 1);
    const std::vector<TextCell> cells = DecodeCells(line, encoding_);
    // The left mark appears only on lines that have text and only when the view is scrolled right.
    const bool leftMark = !line.empty() && firstColumn_ > 1;
    const size_t from = static_cast<size_t>(firstColumn_ - 1);
    const size_t width = static_cast<size_t>(width_);
    // The mark says there is more to the right: a line that exactly fills the
    // width shows its last character instead.
    const bool rightMark = cells.size() > from + width;
    VideoModel& v = Video();
    WriteCells(v, left_, screenRow, cells, from, width, kTextColour);
    // SearchBytesOf may give no bytes for the highlight text, and then nothing is highlighted.
    const std::optional<std::string> needleBytes = highlight_.empty() ? std::nullopt : SearchBytesOf(highlight_);
    if (needleBytes && from < cells.size()) {
        // Matches are looked for in the bytes of the cells shown whole; a wide
        // character cut by an edge is not shown.
        size_t first = from, end = std::min(cells.size(), from + width);
        // A tail cell at the left edge belongs to a character begun out of view, so it is left
        // out.
        if (cells[first].uc == kWideTail) ++first;
        // A tail just past the right edge means the last shown cell is a cut wide character, so it
        // is left out too.
        if (end == from + width && end < cells.size() && cells[end].uc == kWideTail) --end;
        if (first < end) {
            const size_t base = cells[first].at;
            // A tail cell has no bytes of its own, so the end is taken from the cell before it.
            const size_t stop = cells[end - 1].len ? cells[end - 1].at + cells[end - 1].len : cells[end - 2].at + cells[end - 2].len;
            const std::string hay = UpperAscii(std::string_view(line).substr(base, stop - base));
            const std::string needle = UpperAscii(*needleBytes);
            // Both sides are uppercased in ASCII; each match colours every shown cell whose first
            // byte falls inside it, and the next find starts after the match, so matches never
            // overlap.
            for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size()))
                for (size_t k = first; k < end; ++k)
                    if (cells[k].at >= base + at && cells[k].at < base + at + needle.size())
                        v.PutAttr(left_ + static_cast<int>(k - from), screenRow, kMatchColour);
        }
    }
    if (rightMark) {
        // The mark takes the right half of a wide character: its left half goes too.
        if (v.Get(right_, screenRow).uc == kWideTail)
            v.Put(right_ - 1, screenRow, Cell{' ', v.Get(right_ - 1, screenRow).attr});
        v.Put(right_, screenRow, kRightMark, kMarkColour);
    }
    if (leftMark) v.Put(left_, screenRow, kLeftMark, kMarkColour);
}

void ListBrowser::Redraw() {
    for (int i = 1; i <= height_; ++i) DrawLine(i);
}

void ListBrowser::Reposition() {
    VideoModel& v = Video();
    const int row = v.Rows();
    // The notice sits at column 60 of the screen's last row during the redraw and is blanked
    // through column 79 afterwards.
    v.WriteText(60, row, "Repositioning...    ", ctx_.statusColour);
    Redraw();
    v.Fill(60, row, 79, row, ' ', ctx_.statusColour);
}

void ListBrowser::LineDown() {
    // Stops once the last line is on the bottom row; otherwise the window scrolls by one row and
    // only the new bottom row is drawn.
    if (top_ + height_ - 1 >= total_) return;
    ++top_;
    if (height_ > 1) Video().ScrollUp(left_, topRow_, right_, bottomRow_, 1, kTextColour);
    DrawLine(height_);
}

void ListBrowser::LineUp() {
    if (top_ <= 1) return;
    --top_;
    if (height_ > 1) Video().ScrollDown(left_, topRow_, right_, bottomRow_, 1, kTextColour);
    DrawLine(1);
}

void ListBrowser::PageDown() {
    // Moves by height_ - 1 so one line stays in view: with height 20, top 1 and total 100, top
    // becomes 20; when a full next page does not fit, it goes to the last page instead.
    if (top_ + 2 * height_ - 1 <= total_) {
        top_ += height_ - 1;
        Reposition();
    } else {
        GoEnd();
    }
}

void ListBrowser::PageUp() {
    // With height 20, top 30 becomes 11; top 15 becomes 1.
    top_ = height_ < top_ ? top_ - (height_ - 1) : 1;
    Reposition();
}

void ListBrowser::GoEnd() {
    top_ = height_ <= total_ ? total_ - height_ + 1 : 1;
    Reposition();
}

void ListBrowser::GoHome() {
    top_ = 1;
    firstColumn_ = 1;
    Redraw();
}

void ListBrowser::ScrollLeft(int columns) {
    firstColumn_ = std::max(1, firstColumn_ - columns);
    Reposition();
}

void ListBrowser::ScrollRight(int columns) {
    // Far enough right that the last column a line can hold is shown.
    firstColumn_ = std::max(1, std::min(firstColumn_ + columns, kMaxColumn - width_ + 1));
    Reposition();
}

void ListBrowser::SetTop(int64_t line) {
    // Clamped only from below; a line past the end shows empty rows.
    top_ = std::max<int64_t>(1, line);
    Reposition();
}

bool ListBrowser::Matches(const std::string& line) const {
    const std::optional<std::string> needle = SearchBytesOf(searchText_);
    if (!needle) return false;
    // searchText_ is already uppercased for case-insensitive search (StartSearch does it), so only
    // the line needs uppercasing here.
    if (caseSensitive_) return line.find(*needle) != std::string::npos;
    return UpperAscii(line).find(*needle) != std::string::npos;
}

// Runs idle tasks first, then drains the pending mouse and key events: true on a right-button
// press or Esc, while any other input read here is dropped.
bool LeaveRequested(Input& in, bool closedInputLeaves) {
    Console& console = in.host().console;
    in.RunIdleTasks();
    // A closed input only ever yields Esc.
    if (console.InputClosed()) return closedInputLeaves;
    while (console.MouseWaiting())
        if (auto m = console.ReadMouse(); m && m->kind == MouseEvent::Kind::Press && (m->changed & kMouseRight))
            return true;
    while (console.KeyWaiting())
        if (auto k = console.ReadKey(); k && KeyCodeFromEvent(*k) == key::kEsc) return true;
    return false;
}

bool ListBrowser::SearchAborted() {
    const uint64_t now = ctx_.input.host().clock.MonotonicMs();
    // abortPolled_ is cleared at the start of each search, so the first check always reads the
    // input.
    if (abortPolled_ && now - lastAbortPollMs_ < kAbortPollMs) return false;
    abortPolled_ = true;
    lastAbortPollMs_ = now;
    // No key can stop it once the input is closed: the search then runs to its end.
    return LeaveRequested(ctx_.input, false);
}

// Returns the matching line, 0 when none matches, or -1 when the user stopped the search.
int64_t ListBrowser::FindLine(int64_t first, int64_t last, bool forward) {
    if (forward) {
        for (int64_t n = first; n <= last; ++n) {
            // True on every 256th line, when n - first is 255, 511 and so on.
            if ((n - first) % kLinesPerAbortPoll == kLinesPerAbortPoll - 1 && SearchAborted()) return -1;
            if (Matches(GetLine(n))) return n;
        }
        return 0;
    }
    // Backwards in slices read front to back, so a viewer that reads its lines in
    // order never has to step back one line at a time.
    constexpr int64_t kSlice = 256;
    std::vector<std::string> slice;
    for (int64_t hi = first; hi >= last && hi >= 1;) {
        if (hi != first && SearchAborted()) return -1;
        const int64_t lo = std::max<int64_t>({last, hi - kSlice + 1, 1});
        slice.clear();
        for (int64_t n = lo; n <= hi; ++n) slice.push_back(GetLine(n));
        for (int64_t n = hi; n >= lo; --n)
            if (Matches(slice[static_cast<size_t>(n - lo)])) return n;
        hi = lo - 1;
    }
    return 0;
}

void ListBrowser::SearchForward() {
    if (searchText_.empty()) return;
    ShowStatusText("Searching forward for \"" + Utf8ToCp437(searchText_) + "\"");
    abortPolled_ = false;
    // The search starts on the line after the top one; -1 (stopped) shows neither a move nor a
    // message.
    const int64_t n = top_ < total_ ? FindLine(top_ + 1, total_, true) : 0;
    if (n > 0) SetTop(n);
    else if (n == 0) ctx_.dialogs.ShowMessage("|\"" + Utf8ToCp437(searchText_) + "\" Not Found.|");
}

void ListBrowser::SearchBackward() {
    if (searchText_.empty()) return;
    ShowStatusText("Searching backwards for \"" + Utf8ToCp437(searchText_) + "\"");
    abortPolled_ = false;
    const int64_t n = top_ > 1 ? FindLine(top_ - 1, 1, false) : 0;
    if (n > 0) SetTop(n);
    else if (n == 0) ctx_.dialogs.ShowMessage("|\"" + Utf8ToCp437(searchText_) + "\" Not Found.|");
}

void ListBrowser::StartSearch(bool caseSensitive) {
    // Typed as UTF-8, so that it can hold what a UTF-8 file has beyond CP437.
    const std::string answer = FirstChars(PromptLine("Search for:"), kMaxText);
    // Compared before uppercasing, so a change of letter case alone also redraws.
    const bool changed = answer != highlight_;
    highlight_ = answer;
    caseSensitive_ = caseSensitive;
    searchText_ = caseSensitive ? answer : UpperAscii(answer);
    // The new highlight shows on the rows already there, found or not.
    if (changed) Redraw();
    SearchForward();
}

void ListBrowser::AskTabSize() {
    const std::string answer = PromptLine("New Tab Size:");
    // A decimal number; anything else (or 0) leaves the size as it is.
    unsigned value = 0;
    bool digits = !answer.empty();
    for (char c : answer) {
        if (c < '0' || c > '9') {
            digits = false;
            break;
        }
        // Capped at 1000 so a long run of digits cannot overflow; only 1 to 255 is then accepted.
        value = std::min(value * 10 + static_cast<unsigned>(c - '0'), 1000u);
    }
    if (digits && value > 0 && value <= 255) ctx_.settings.tabSize = static_cast<uint8_t>(value);
    Redraw();
}

void ListBrowser::AutoScroll() {
    autoActive_ = true;
    Input& in = ctx_.input;
    // Scrolls one line per pass while no input is waiting; Esc ends it, and other keys only change
    // the delay or show help.
    while (top_ < total_ - height_) {
        if (!in.KeyOrMouseWaiting()) {
            LineDown();
            DrawStatus();
            // Waits without spinning; a key cuts the wait short.
            if (delay_ > 0) in.host().console.WaitInput(delay_);
            continue;
        }
        const uint8_t k = in.ReadKeyOrMouse();
        if (k == key::kEsc) break;
        switch (k) {
            // The delay stays within 0..kMaxDelay; the Ctrl keys step by 5.
            case key::kRight: delay_ = std::min(delay_ + 1, kMaxDelay); break;
            case key::kLeft: delay_ = std::max(delay_ - 1, 0); break;
            case key::kCtrlRight: delay_ = delay_ >= kMaxDelay - 5 ? kMaxDelay : delay_ + 5; break;
            case key::kCtrlLeft: delay_ = delay_ <= 5 ? 0 : delay_ - 5; break;
            case key::kF1: ctx_.dialogs.ShowHelp(101); break;
            default: break;
        }
        DrawStatus();
    }
    autoActive_ = false;
}

int ListBrowser::ClickRegion(int col, int row) const {
    const int rows = ctx_.input.host().console.Video().Rows();
    // With 25 rows: rows 2 to 6 mean up, 19 to 24 down, and within rows 7 to 18, columns 1 to 20
    // mean left and 60 to 80 right; anything else gives 0.
    if (row >= 2 && row <= 6) return key::kUp;
    if (row >= rows - 6 && row <= rows - 1) return key::kDown;
    if (row >= 7 && row <= rows - 7) {
        if (col >= 1 && col <= 20) return key::kLeft;
        if (col >= 60 && col <= 80) return key::kRight;
    }
    return 0;
}

void ListBrowser::UpdatePointerShape() {
    MousePointer& p = ctx_.input.host().console.Pointer();
    uint8_t shape = kShapeElse;
    switch (ClickRegion(p.col, p.row)) {
        case key::kUp: shape = kShapeUp; break;
        case key::kDown: shape = kShapeDown; break;
        case key::kLeft: shape = kShapeLeft; break;
        case key::kRight: shape = kShapeRight; break;
        default: break;
    }
    // The glyph in inverted colours of the cell beneath.
    p.screenMask = 0x7700;
    p.cursorMask = static_cast<uint16_t>(0x7700 | shape);
}

uint8_t ListBrowser::GetViewerKey() {
    Console& c = ctx_.input.host().console;
    // While held, queued mouse events are drained: releasing the left button or any press ends the
    // hold, and a right press also gives Esc.
    if (held_) {
        // Holding the button in a scroll region repeats its key until it is let go.
        while (held_ && c.MouseWaiting()) {
            const std::optional<MouseEvent> m = c.ReadMouse();
            if (!m) break;
            if (m->kind == MouseEvent::Kind::Release && (m->changed & kMouseLeft)) held_ = false;
            if (m->kind == MouseEvent::Kind::Press) {
                held_ = false;
                if (m->changed & kMouseRight) return key::kEsc;
            }
        }
        // The key repeats only while the pointer stays in the region it was pressed in; the sleep
        // sets the repeat rate.
        if (held_ && ClickRegion(c.Pointer().col, c.Pointer().row) == heldKey_) {
            ctx_.input.host().clock.Sleep(kClickRepeatMs);
            return heldKey_;
        }
        held_ = false;
    }
    for (;;) {
        // FollowScreenSize runs while the wait goes on, so a resized console is followed before a
        // key arrives.
        const uint8_t k = ctx_.input.ReadKeyOrMouse([this] { FollowScreenSize(); });
        if (k == key::kMouseRight) return key::kEsc;
        if (k == key::kMouseLeft) {
            const MouseEvent& m = ctx_.input.LastMouse();
            if (const int region = ClickRegion(m.col, m.row)) {
                ctx_.input.host().clock.Sleep(kClickRepeatMs);
                held_ = true;
                heldKey_ = static_cast<uint8_t>(region);
                return heldKey_;
            }
            continue;
        }
        // Both buttons at once are ignored.
        if (k == key::kMouseBoth) continue;
        return k;
    }
}

uint8_t ListBrowser::HandleKey() {
    DrawStatus();
    const uint8_t k = GetViewerKey();
    // The Ctrl-F3 and Ctrl-F4 codes are counted on from Ctrl-F1.
    constexpr uint8_t kCtrlF3 = key::kCtrlF1 + 2, kCtrlF4 = key::kCtrlF1 + 3;
    switch (k) {
        case key::kF1: ctx_.dialogs.ShowHelp(100); break;
        case key::kDown: LineDown(); break;
        case key::kUp: LineUp(); break;
        case key::kRight: ScrollRight(1); break;
        case key::kLeft: ScrollLeft(1); break;
        case key::kCtrlRight: ScrollRight(10); break;
        case key::kCtrlLeft: ScrollLeft(10); break;
        case key::kPgDn: PageDown(); break;
        case key::kPgUp: PageUp(); break;
        case key::kHome:
        case key::kCtrlPgUp: GoHome(); break;
        case key::kEnd:
        case key::kCtrlPgDn: GoEnd(); break;
        case key::kF3: StartSearch(false); break;
        case kCtrlF3: StartSearch(true); break;
        case key::kF4: SearchForward(); break;
        case kCtrlF4: SearchBackward(); break;
        case key::kF5: AutoScroll(); break;
        case key::kF8: AskTabSize(); break;
        // Keys the browser does not handle go to OtherKey; the returned key lets the caller decide
        // whether to leave.
        default: OtherKey(k); break;
    }
    return k;
}

}  // namespace wyn
