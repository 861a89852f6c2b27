/*
 * Shows a framed, scrolling list of count items numbered from 1, whose text comes from the
 * itemText callback, and lets the user pick one by keys, typed prefix search or mouse. The public
 * fields set geometry, colours and key sets, and Init resets them. Pick runs Open, Run and Close.
 * Open corrects the geometry and positions, then draws title, separator, items and scroll bar; Run
 * is the key loop. Pick returns the current number only when a select key ended the run. MoveTo
 * changes the current item and keeps it in view, redrawing every line only when the view scrolls.
 */
#include "common/ui/pick_list.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <cmath>

#include "kit/cp437.h"
#include "kit/text_cells.h"

namespace wyn {

namespace {

constexpr uint8_t kArrowUpGlyph = 0x1E, kArrowDownGlyph = 0x1F;  // "▲" "▼"
constexpr uint8_t kTrack = 176, kThumb = 178;                    // "░" "▓"
constexpr uint8_t kMore = 0xAF;                                  // "»"
// Two clicks on the same cell at most this many milliseconds apart count as a double click.
constexpr uint64_t kDoubleClickMs = 500;


// A key is matched as one byte of the string, so key codes above 127 match as char values.
bool Contains(const std::string& keys, uint8_t k) { return keys.find(static_cast<char>(k)) != std::string::npos; }

// 0 is no frame, 2 double, 3 double with shadow, 7 and 8 single with shadow, and any other value
// single. Styles 9 and up are drawn over in Open.
WindowStyle StyleFor(uint8_t frameStyle, uint8_t attr) {
    WindowStyle s;
    s.frameAttr = attr;
    s.textAttr = attr;
    switch (frameStyle) {
        case 0: s.frame = FrameKind::None; break;
        case 2: s.frame = FrameKind::Double; break;
        case 3: s.frame = FrameKind::Double, s.shadow = true; break;
        case 7:
        case 8: s.frame = FrameKind::Single, s.shadow = true; break;
        default: s.frame = FrameKind::Single; break;
    }
    return s;
}

}  // namespace

PickList::PickList(Input& input) : input_(input) {}

PickList::~PickList() { Close(); }

void PickList::Init() {
    // Closes first, so a list already shown is taken down before its fields change.
    Close();
    left = 1, top = 1, right = 30, bottom = 15;
    frameStyle = 2;
    title = "HyperList";
    windowColours = 0x1F, itemColours = 0x17, barColours = 0x4E, searchColours = 0x4F;
    barLeft = 0x10, barRight = 0x11;
    scrollBar = true, sorted = false, abortGivesEsc = true;
    selectKeys = {'\r', static_cast<char>(key::kF10)};
    abortKeys = {'\x1B', static_cast<char>(key::kMouseRight)};
    // Items are numbered from 1, and current and firstVisible count the same way.
    count = 0, current = 1, firstVisible = 1;
    searchText.clear();
    itemText = nullptr;
    lastKey = 0;
    clickValid_ = false;
}

// lastKey 0 means no run has ended since Init.
bool PickList::Chosen() const { return lastKey != 0 && Contains(selectKeys, lastKey); }

std::optional<int32_t> PickList::Pick() {
    Open();
    Run();
    const bool chosen = Chosen();
    // current is read before Close, which only drops the window.
    const int32_t n = current;
    Close();
    // nullopt comes back for abort keys, for an empty list (Run then ends with Esc) and for a
    // current outside 1..count.
    if (!chosen || n < 1 || n > count) return std::nullopt;
    return n;
}

std::string PickList::ItemText(int32_t n) const {
    std::string text;
    // Without a callback every item is blank.
    if (itemText) itemText(n, text);
    return text;
}

// Four blanks, the text padded to W - 5 and a blank; on the bar the markers
// take the first and last cells.
std::string PickList::ItemLine(int32_t n, bool bar) const {
    const int w = InnerWidth();
    // Inner width 30 leaves room 25: a 30-character text is cut to 24 with kMore after it, and the
    // line is four blanks, those 25 and one blank. Under 5 columns the text is empty.
    const size_t room = static_cast<size_t>(std::max(0, w - 5));
    std::string text = utf8Items ? std::string() : ItemText(n);  // DrawLine writes UTF-8 over the blanks
    if (text.size() > room) {
        text.resize(room > 0 ? room - 1 : 0);
        if (room > 0) text += static_cast<char>(kMore);
    }
    text.resize(room, ' ');
    // On the bar, barLeft takes the first blank's place and barRight the last.
    std::string line = bar ? std::string(1, static_cast<char>(barLeft)) + "   " : std::string(4, ' ');
    line += text;
    line += bar ? static_cast<char>(barRight) : ' ';
    line.resize(static_cast<size_t>(std::max(0, w)), ' ');
    return line;
}

void PickList::DrawLine(int32_t n, bool bar) {
    if (!window_) return;
    // k is the row within the view, and lines out of view are not drawn.
    const int k = n - firstVisible;
    if (k < 0 || k >= Lines()) return;
    // Items start three rows down, under the title at top+1 and the separator at top+2.
    const int row = top + 3 + k;
    const int w = InnerWidth();
    // Numbers past the list, as at its end, give a blank row.
    if (n < 1 || n > count) {
        window_->WriteAt(left + 1, row, std::string(static_cast<size_t>(std::max(0, w)), ' '), itemColours);
        return;
    }
    const std::string line = ItemLine(n, bar);
    window_->WriteAt(left + 1, row, line, bar ? barColours : itemColours);
    // UTF-8 text is fitted in cells from left+5, after the frame and the four blanks.
    if (utf8Items)
        WriteCellsFitted(input_.host().console.Video(), left + 5, row, DecodeCells(ItemText(n), TextEncoding::Utf8),
                         static_cast<size_t>(std::max(0, w - 5)), bar ? barColours : itemColours);
    if (!bar) return;
    if (!searchText.empty() && !utf8Items) {
        // The search text is kept upper-case, so the line is raised to match, and the match is
        // redrawn in searchColours over the bar.
        const size_t at = AsciiUpper(line).find(searchText);
        if (at != std::string::npos)
            window_->WriteAt(left + 1 + static_cast<int>(at), row, std::string_view(line).substr(at, searchText.size()),
                             searchColours);
    }
    VideoModel& v = input_.host().console.Video();
    v.SetCursor(left + 1, row);
}

void PickList::DrawItems() {
    for (int k = 0; k < Lines(); ++k) {
        const int32_t n = firstVisible + k;
        DrawLine(n, n == current);
    }
    DrawScrollBar();
}

void PickList::DrawScrollBar() {
    const int lines = Lines();
    // The bar needs more than four lines and a non-empty list.
    if (!window_ || !scrollBar || lines <= 4 || count <= 0) return;
    const int track = lines - 2;
    int pos = static_cast<int>(std::lround(static_cast<double>(current) * track / static_cast<double>(count)));
    if (pos < 1) pos = 1;
    if (current == count || pos > track) pos = track;
    window_->WriteAt(right, top + 3, std::string(1, static_cast<char>(kArrowUpGlyph)), windowColours);
    for (int i = 1; i <= track; ++i)
        window_->WriteAt(right, top + 3 + i, std::string(1, static_cast<char>(i == pos ? kThumb : kTrack)),
                         windowColours);
    window_->WriteAt(right, bottom - 1, std::string(1, static_cast<char>(kArrowDownGlyph)), windowColours);
}

void PickList::DrawSeparator() {
    uint8_t l = glyph::kTeeRightSingle, h = glyph::kSingleHorizontal, r = glyph::kTeeLeftSingle;  // ├ ─ ┤
    if (frameStyle == 0) {
        l = h = r = ' ';
    } else if (frameStyle == 2 || frameStyle == 3) {
        l = 0xCC, h = glyph::kDoubleHorizontal, r = 0xB9;  // ╠ ═ ╣
    } else if (frameStyle == 7 || frameStyle == 8) {
        l = 0xC7, h = glyph::kSingleHorizontal, r = 0xB6;  // ╟ ─ ╢
    } else if (frameStyle >= 9) {
        l = h = r = frameStyle;
    }
    // The separator spans the whole width, frame columns included, and the end characters join it
    // to the frame.
    std::string line(static_cast<size_t>(right - left + 1), static_cast<char>(h));
    line.front() = static_cast<char>(l);
    line.back() = static_cast<char>(r);
    window_->WriteAt(left, top + 2, line, windowColours);
}

void PickList::Open() {
    // An empty list opens no window, and Run then ends with Esc. A list already open is left as it
    // is.
    if (count <= 0 || window_) return;
    // A list that is too small gets ten columns or rows from its top-left corner.
    if (right - left < 7) right = left + 10;
    if (bottom - top < 5) bottom = top + 10;
    if (current > count || current < 1) current = 1;
    searchText.clear();
    const int lines = Lines();
    // firstVisible is moved so current is on screen: current 25 with 10 lines and firstVisible 1
    // gives 16.
    if (firstVisible < 1 || firstVisible > count) firstVisible = 1;
    if (current < firstVisible) firstVisible = current;
    if (current >= firstVisible + lines) firstVisible = current - lines + 1;

    window_.emplace(input_.host().console.Video(), left, top, right, bottom, StyleFor(frameStyle, windowColours));
    if (frameStyle >= 9) {
        // A frame drawn with one character all round.
        const std::string edge(static_cast<size_t>(right - left + 1), static_cast<char>(frameStyle));
        window_->WriteAt(left, top, edge, windowColours);
        window_->WriteAt(left, bottom, edge, windowColours);
        for (int r = top + 1; r < bottom; ++r) {
            window_->WriteAt(left, r, edge.substr(0, 1), windowColours);
            window_->WriteAt(right, r, edge.substr(0, 1), windowColours);
        }
    }
    const int w = InnerWidth();
    // The title is cut to 80 characters or the inner width, whichever is less, and centred on row
    // top+1: "HyperList" in 28 starts 9 cells in.
    const std::string t = title.substr(0, std::min<size_t>(80, static_cast<size_t>(w)));
    window_->WriteAt(left + 1 + (w - static_cast<int>(t.size())) / 2, top + 1, t, windowColours);
    DrawSeparator();
    DrawItems();
    input_.host().console.Video().SetCursorVisible(false);
}

void PickList::Close() { window_.reset(); }

void PickList::MoveTo(int32_t n) {
    // Targets out of range stop at the ends, and an empty list still sets current to 1.
    n = std::clamp<int32_t>(n, 1, std::max<int32_t>(count, 1));
    const int32_t oldFirst = firstVisible;
    const int32_t old = current;
    current = n;
    if (current >= firstVisible + Lines()) firstVisible = current - Lines() + 1;
    if (current < firstVisible) firstVisible = current;
    // A scroll redraws every line. Otherwise only the old and new lines and the thumb change.
    if (firstVisible != oldFirst) {
        DrawItems();
        return;
    }
    if (old != current) DrawLine(old, false);
    DrawLine(current, true);
    DrawScrollBar();
}

int32_t PickList::FindLinear() const {
    for (int32_t n = 1; n <= count; ++n)
        if (AsciiUpper(ItemText(n)).starts_with(searchText)) return n;
    return 0;
}

int32_t PickList::FindSorted() const {
    // First item whose prefix is not below the search text; over a sorted list
    // that is the first of several equal matches.
    int32_t lo = 1, hi = count + 1;
    // The match lies in items lo..hi-1. The halving relies on the items being in order of their
    // upper-cased text.
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const std::string prefix = AsciiUpper(ItemText(mid)).substr(0, searchText.size());
        if (prefix < searchText) lo = mid + 1;
        else hi = mid;
    }
    // lo past the list, or a prefix that only sorts after the search text, means no match.
    if (lo <= count && AsciiUpper(ItemText(lo)).starts_with(searchText)) return lo;
    return 0;
}

bool PickList::Search() {
    const int32_t n = sorted ? FindSorted() : FindLinear();
    // 0 is no match, and current stays where it is.
    if (n == 0) return false;
    MoveTo(n);
    return true;
}

// Returns true only when a double click ended the list, and Run then returns at once.
bool PickList::HandleClick() {
    const MouseEvent& m = input_.LastMouse();
    const int x = m.col, y = m.row;
    const uint64_t now = input_.host().clock.MonotonicMs();
    // Every click is remembered for the next double click, even one outside the list.
    const bool again = clickValid_ && clickCol_ == x && clickRow_ == y && now - clickMs_ <= kDoubleClickMs;
    clickValid_ = true;
    clickCol_ = x, clickRow_ = y, clickMs_ = now;
    if (x < left || x > right || y < top || y > bottom) return false;
    // The scroll bar's arrow cells move by one item and never end the list.
    if (x == right && y == top + 3) {
        searchText.clear();
        MoveTo(current - 1);
        return false;
    }
    if (x == right && y == bottom - 1) {
        searchText.clear();
        MoveTo(current + 1);
        return false;
    }
    // Inside the frame, each row below the separator is an item. The scroll bar column is left
    // out.
    if (x >= left + 1 && x <= right - 1 && y >= top + 3 && y <= bottom - 1) {
        const int32_t n = firstVisible + (y - top - 3);
        if (n < 1 || n > count) return false;
        searchText.clear();
        MoveTo(n);
        // A double click on an item ends the list as Enter, but only when Enter is a select key.
        if (again && Contains(selectKeys, key::kEnter)) {
            End(key::kEnter);
            return true;
        }
    }
    return false;
}

void PickList::End(uint8_t k) {
    // The bar is taken off before the key is kept, so an ended list shows its current item
    // unmarked.
    DrawLine(current, false);
    lastKey = k;
}

void PickList::Run() {
    // With no window, which means an empty list, the run ends at once as Esc.
    if (!window_) {
        lastKey = key::kEsc;
        return;
    }
    DrawLine(current, true);  // the bar comes back when a list runs again
    for (;;) {
        const uint8_t k = input_.ReadKeyOrMouse();
        // Select keys are tested before abort keys, so a key in both sets selects.
        if (Contains(selectKeys, k)) {
            End(k);
            return;
        }
        if (Contains(abortKeys, k)) {
            // With abortGivesEsc, any abort key is reported as Esc.
            End(abortGivesEsc ? key::kEsc : k);
            return;
        }
        switch (k) {
            case key::kDown: searchText.clear(); MoveTo(current + 1); break;
            case key::kUp: searchText.clear(); MoveTo(current - 1); break;
            // PgDn and PgUp move a page less one line, so one line stays in view.
            case key::kPgDn: searchText.clear(); MoveTo(std::min(current + Lines() - 1, count)); break;
            case key::kPgUp: searchText.clear(); MoveTo(std::max(current - Lines() + 1, 1)); break;
            case key::kHome: searchText.clear(); MoveTo(1); break;
            case key::kEnd: searchText.clear(); MoveTo(count); break;
            case key::kBackspace:
                if (!searchText.empty()) {
                    searchText.pop_back();
                    // A search that is emptied or no longer matches redraws the bar to drop the
                    // old highlight.
                    if (searchText.empty() || !Search()) DrawLine(current, true);
                }
                break;
            case key::kMouseLeft:
                if (HandleClick()) return;
                break;
            default:
                // A character from space up to 'z' extends the search. A character that matches no
                // item is dropped at once, leaving the search and current as they were.
                if (k >= 32 && k <= 122) {
                    searchText = AsciiUpper(searchText + static_cast<char>(k));
                    if (!Search()) searchText.pop_back();
                }
                break;
        }
        // A closed input only ever gives Esc: end rather than wait forever on a
        // list that does not take Esc.
        if (input_.InputClosed()) {
            End(key::kEsc);
            return;
        }
    }
}

}  // namespace wyn
