/*
 * Shows a Menu as a bar with drop-down submenus on the visible page and runs the key and mouse
 * loop that picks an item. Choose measures every submenu once into bounds_, shows the bar, then
 * keeps levels_, a stack of open submenus. Each level holds a Patch of the cells it covers, and
 * popping the level puts them back. Cursor positions live per submenu in cursor_ and survive
 * closing, so reopening returns to the last item. Choose returns without erasing; Erase, also run
 * by the destructor, closes every level and restores the bar and help rows saved in patches_.
 */
#include "kit/pulldown_menu.h"

#include <algorithm>
#include <utility>

namespace wyn {

namespace {

// The menu is always drawn on the visible screen, whatever page the program
// was drawing on.
class VisiblePage {
public:
    // Output goes to page 0 for the object's lifetime, and the previous page comes back on
    // destruction, including every early return from Choose.
    explicit VisiblePage(VideoModel& v) : v_(v), page_(v.OutputPage()) { v_.SetOutputPage(0); }
    ~VisiblePage() { v_.SetOutputPage(page_); }
    VisiblePage(const VisiblePage&) = delete;
    VisiblePage& operator=(const VisiblePage&) = delete;

private:
    VideoModel& v_;
    int page_;
};

uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

// The tee characters that join a separator line to a frame's sides (left, right).
std::pair<uint8_t, uint8_t> Tees(uint8_t vert, uint8_t horiz) {
    // Each tee pair depends on whether the vertical is 0xBA and whether the horizontal is 0xCD.
    const bool dv = vert == 0xBA, dh = horiz == 0xCD;
    if (dv && dh) return {0xCC, 0xB9};
    if (dv) return {0xC7, 0xB6};
    if (dh) return {0xC6, 0xB5};
    return {0xC3, 0xB4};
}

}  // namespace

// The rectangle is clamped to the screen, and the cells are saved row by row; the destructor
// writes them back in the same order. An inverted rectangle saves nothing.
PulldownMenu::Patch::Patch(VideoModel& v, int col1, int row1, int col2, int row2)
    : v_(v),
      col1_(std::max(col1, 1)),
      row1_(std::max(row1, 1)),
      col2_(std::min(col2, v.Cols())),
      row2_(std::min(row2, v.Rows())) {
    for (int r = row1_; r <= row2_; ++r)
        for (int c = col1_; c <= col2_; ++c) cells_.push_back(v_.Get(c, r));
}

PulldownMenu::Patch::~Patch() {
    size_t i = 0;
    for (int r = row1_; r <= row2_; ++r)
        for (int c = col1_; c <= col2_; ++c) v_.Put(c, r, cells_[i++]);
}

// cursor_ has one entry per submenu, each starting at item 0.
PulldownMenu::PulldownMenu(Input& input, Menu menu)
    : input_(input), menu_(std::move(menu)), cursor_(menu_.submenus.size(), 0) {}

PulldownMenu::~PulldownMenu() { Erase(); }

VideoModel& PulldownMenu::Video() { return input_.host().console.Video(); }

// Every item with this key in every submenu changes; the screen shows it at the next draw.
void PulldownMenu::SetDisabled(int32_t key, bool disabled) {
    for (Submenu& s : menu_.submenus)
        for (MenuItem& it : s.items)
            if (it.key == key) it.disabled = disabled;
}

// bounds_ is filled by Measure, which must have run for the current model.
PulldownMenu::Rect PulldownMenu::Bounds(int sub) const { return bounds_[static_cast<size_t>(sub)]; }

void PulldownMenu::Measure() {
    bounds_.clear();
    for (size_t i = 0; i < menu_.submenus.size(); ++i) bounds_.push_back(Measure(static_cast<int>(i)));
}

// Example: a framed vertical submenu at left 10, top 2, widest item 12 and last position 4 gives
// right 10+12-1+2 = 23 and bottom 2+4+1 = 7. last starts at f, so an empty framed submenu still
// gets a box.
PulldownMenu::Rect PulldownMenu::Measure(int sub) const {
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    const VideoModel& v = input_.host().console.Video();
    const int f = s.Framed() ? 1 : 0;
    Rect b{std::max<int>(s.left, 1), std::max<int>(s.top, 1), 0, 0};
    if (s.horizontal) {
        int end = b.left;
        for (const MenuItem& it : s.items)
            end = std::max(end, b.left + it.position + static_cast<int>(it.text.size()) - 1);
        b.right = end + f;
        b.bottom = b.top + 2 * f;
    } else {
        int width = 1, last = f;
        for (const MenuItem& it : s.items) {
            width = std::max(width, static_cast<int>(it.text.size()));
            last = std::max(last, static_cast<int>(it.position));
        }
        b.right = b.left + width - 1 + 2 * f;
        b.bottom = b.top + last + f;
    }
    if (s.right) b.right = s.right;
    if (s.bottom) b.bottom = s.bottom;
    b.right = std::max(b.right, b.left);
    b.bottom = std::max(b.bottom, b.top);
    // Slide a submenu that would leave the screen back onto it, then cut what still does not fit.
    if (b.right > v.Cols()) {
        const int shift = std::min(b.right - v.Cols(), b.left - 1);
        b.left -= shift;
        b.right = std::min(b.right - shift, v.Cols());
    }
    if (b.bottom > v.Rows()) {
        const int shift = std::min(b.bottom - v.Rows(), b.top - 1);
        b.top -= shift;
        b.bottom = std::min(b.bottom - shift, v.Rows());
    }
    return b;
}

int PulldownMenu::ItemCol(int sub, const MenuItem& it) const {
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    const Rect b = Bounds(sub);
    return s.horizontal ? b.left + it.position : b.left + (s.Framed() ? 1 : 0);
}

int PulldownMenu::ItemRow(int sub, const MenuItem& it) const {
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    const Rect b = Bounds(sub);
    return s.horizontal ? b.top + (s.Framed() ? 1 : 0) : b.top + it.position;
}

int PulldownMenu::HelpRow(int sub) const {
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    const int rows = input_.host().console.Video().Rows();
    if (s.helpRow == 0) return 0;
    // With 25 rows, settings[0] = 1 gives row 25. helpRow must still be nonzero for any help row,
    // and the result never goes above row 1.
    if (s.settings[0] != 0) return std::max(1, rows + 1 - static_cast<int>(s.settings[0]));
    return std::min<int>(s.helpRow, rows);
}

// Bar items are hit only over their text, vertical items across the whole inner width, and the
// first match wins.
int PulldownMenu::ItemAt(int sub, int col, int row) const {
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    const Rect b = Bounds(sub);
    const int f = s.Framed() ? 1 : 0;
    for (size_t i = 0; i < s.items.size(); ++i) {
        const MenuItem& it = s.items[i];
        if (row != ItemRow(sub, it)) continue;
        const int c1 = ItemCol(sub, it);
        const int c2 = s.horizontal ? c1 + static_cast<int>(it.text.size()) - 1 : b.right - f;
        if (col >= c1 && col <= c2) return static_cast<int>(i);
    }
    return -1;
}

void PulldownMenu::DrawItem(int sub, int index, bool hilite) {
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    if (index < 0 || static_cast<size_t>(index) >= s.items.size()) return;
    const MenuItem& it = s.items[static_cast<size_t>(index)];
    const Rect b = Bounds(sub);
    const int f = s.Framed() ? 1 : 0;
    const int col = ItemCol(sub, it), row = ItemRow(sub, it);
    if (row < b.top || row > b.bottom) return;
    const int lastCol = b.right - f;
    std::string text = it.text;
    // Vertical items are padded to the inner width so the highlight spans the box. Every item is
    // cut at the last inner column.
    if (!s.horizontal) text.resize(static_cast<size_t>(std::max(0, lastCol - col + 1)), ' ');
    if (col + static_cast<int>(text.size()) - 1 > lastCol)
        text.resize(static_cast<size_t>(std::max(0, lastCol - col + 1)));
    // An item that is nothing but the frame's horizontal line is a separator,
    // drawn in the frame's colour and joined to the frame.
    const bool line = !s.horizontal && f && !it.text.empty() && it.hotPos == 0 &&
                      it.text.find_first_not_of(static_cast<char>(s.frame[kFrameHoriz])) == std::string::npos;
    if (line) {
        VideoModel& v = Video();
        const auto [l, r] = Tees(s.frame[kFrameVert], s.frame[kFrameHoriz]);
        v.WriteText(col, row, text, s.colours[kColourFrame]);
        v.Put(b.left, row, l, s.colours[kColourFrame]);
        v.Put(b.right, row, r, s.colours[kColourFrame]);
        return;
    }
    // A disabled item that opens a submenu is drawn as normal, because it still opens.
    const bool off = it.disabled && it.submenu < 0;
    const uint8_t attr = hilite ? s.colours[kColourHilite] : off ? s.colours[kColourDisabled] : s.colours[kColourItem];
    VideoModel& v = Video();
    v.WriteText(col, row, text, attr);
    // A hot position past the cut text is not coloured.
    if (it.hotPos >= 1 && it.hotPos <= text.size() && !off) {
        const uint8_t hot = hilite ? (s.colours[kColourHiliteHot] ? s.colours[kColourHiliteHot] : attr)
                                   : s.colours[kColourHot];
        v.PutAttr(col + it.hotPos - 1, row, hot);
    }
}

void PulldownMenu::DrawSubmenu(int sub) {
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    const Rect b = Bounds(sub);
    VideoModel& v = Video();
    // The box is filled first; the frame is drawn only when it is at least two cells each way.
    v.Fill(b.left, b.top, b.right, b.bottom, ' ', s.colours[kColourItem]);
    if (s.Framed() && b.right > b.left && b.bottom > b.top) {
        const uint8_t a = s.colours[kColourFrame];
        v.Fill(b.left + 1, b.top, b.right - 1, b.top, s.frame[kFrameHoriz], a);
        v.Fill(b.left + 1, b.bottom, b.right - 1, b.bottom, s.frame[kFrameHoriz], a);
        v.Fill(b.left, b.top + 1, b.left, b.bottom - 1, s.frame[kFrameVert], a);
        v.Fill(b.right, b.top + 1, b.right, b.bottom - 1, s.frame[kFrameVert], a);
        v.Put(b.left, b.top, s.frame[kFrameTopLeft], a);
        v.Put(b.right, b.top, s.frame[kFrameTopRight], a);
        v.Put(b.left, b.bottom, s.frame[kFrameBottomLeft], a);
        v.Put(b.right, b.bottom, s.frame[kFrameBottomRight], a);
        const int room = b.right - b.left - 1;
        if (!s.header.empty() && room > 0) {
            const std::string h = s.header.substr(0, static_cast<size_t>(room));
            // The header is centred in the top frame: a room of 20 and a 6-byte header start at
            // left + 1 + 7.
            v.WriteText(b.left + 1 + (room - static_cast<int>(h.size())) / 2, b.top, h, s.colours[kColourHeader]);
        }
    }
    // The shadow changes only attributes: two columns at the right from top+1 to bottom+1, and the
    // row below from left+2. Cells off the page are skipped.
    if (s.settings[1] == 1) {
        for (int r = b.top + 1; r <= b.bottom + 1; ++r)
            for (int c = b.right + 1; c <= b.right + 2; ++c)
                if (v.OnPage(c, r)) v.PutAttr(c, r, kShadowAttr);
        for (int c = b.left + 2; c <= b.right; ++c)
            if (v.OnPage(c, b.bottom + 1)) v.PutAttr(c, b.bottom + 1, kShadowAttr);
    }
    for (size_t i = 0; i < s.items.size(); ++i) DrawItem(sub, static_cast<int>(i), static_cast<int>(i) == Cursor(sub));
}

void PulldownMenu::DrawHelp() {
    if (levels_.empty()) return;
    const int sub = Current();
    const int row = HelpRow(sub);
    if (row == 0) return;
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    std::string text;
    const int cur = Cursor(sub);
    if (cur >= 0 && static_cast<size_t>(cur) < s.items.size()) text = s.items[static_cast<size_t>(cur)].help;
    VideoModel& v = Video();
    // Padding to the full width clears the previous help text. A cursor out of range leaves the
    // row blank.
    text.resize(static_cast<size_t>(v.Cols()), ' ');
    v.WriteText(1, row, text, s.colours[kColourHelp]);
}

// patches_ holds the bar's area, shadow included, and one patch per distinct help row. They stay
// until Erase restores them in reverse order.
void PulldownMenu::Show() {
    VideoModel& v = Video();
    cursorWasVisible_ = v.CursorVisible();
    v.SetCursorVisible(false);
    const Rect b = Bounds(0);
    const int shadow = menu_.submenus[0].settings[1] == 1 ? 1 : 0;
    patches_.push_back(std::make_unique<Patch>(v, b.left, b.top, b.right + 2 * shadow, b.bottom + shadow));
    // Help rows are saved before any submenu is drawn, so putting them back
    // never brings a submenu's cells with it.
    std::vector<int> saved;
    for (size_t i = 0; i < menu_.submenus.size(); ++i) {
        const int row = HelpRow(static_cast<int>(i));
        if (row == 0 || std::find(saved.begin(), saved.end(), row) != saved.end()) continue;
        saved.push_back(row);
        patches_.push_back(std::make_unique<Patch>(v, 1, row, v.Cols(), row));
    }
    // The bar's level has no patch of its own, since patches_ already covers it.
    levels_.push_back(Level{0, nullptr});
    const Submenu& bar = menu_.submenus[0];
    if (Cursor(0) < 0 || static_cast<size_t>(Cursor(0)) >= bar.items.size() ||
        !Selectable(bar.items[static_cast<size_t>(Cursor(0))]))
        Cursor(0) = 0;
    DrawSubmenu(0);
    DrawHelp();
}

// Index 0 and indexes out of range are ignored, so an item whose submenu is -1 opens nothing. A
// remembered cursor that is invalid moves to the first selectable item, or 0 when there is none.
void PulldownMenu::OpenLevel(int sub) {
    if (sub <= 0 || static_cast<size_t>(sub) >= menu_.submenus.size()) return;
    // A submenu opens once; a malformed model must not loop.
    for (const Level& l : levels_)
        if (l.sub == sub) return;
    const Submenu& s = menu_.submenus[static_cast<size_t>(sub)];
    int& cur = Cursor(sub);
    if (cur < 0 || static_cast<size_t>(cur) >= s.items.size() || !Selectable(s.items[static_cast<size_t>(cur)])) {
        cur = 0;
        for (size_t i = 0; i < s.items.size(); ++i)
            if (Selectable(s.items[i])) {
                cur = static_cast<int>(i);
                break;
            }
    }
    const Rect b = Bounds(sub);
    const int shadow = s.settings[1] == 1 ? 1 : 0;
    // The patch is taken before drawing, so popping the level restores what lay under the submenu
    // and its shadow.
    levels_.push_back(
        Level{sub, std::make_unique<Patch>(Video(), b.left, b.top, b.right + 2 * shadow, b.bottom + shadow)});
    DrawSubmenu(sub);
    DrawHelp();
}

void PulldownMenu::CloseLevel() {
    // The bar level is never closed here; the help row is redrawn for the submenu now on top.
    if (levels_.size() <= 1) return;
    levels_.pop_back();
    DrawHelp();
}

// Pops without redrawing, so callers draw the help row themselves.
void PulldownMenu::CloseTo(size_t depth) {
    while (levels_.size() > depth) levels_.pop_back();
}

void PulldownMenu::MoveTo(int index) {
    const int sub = Current();
    // DrawItem ignores an out-of-range old cursor.
    DrawItem(sub, Cursor(sub), false);
    Cursor(sub) = index;
    DrawItem(sub, index, true);
    DrawHelp();
}

void PulldownMenu::Move(int delta) {
    const Submenu& s = menu_.submenus[static_cast<size_t>(Current())];
    const int n = static_cast<int>(s.items.size());
    if (n == 0) return;
    int i = Cursor(Current());
    for (int step = 0; step < n; ++step) {
        // The double modulo wraps both ways: i = 0, n = 5, delta -1 gives 4. Each item is tried at
        // most once, and nothing moves when none is selectable.
        i = ((i + delta) % n + n) % n;
        if (Selectable(s.items[static_cast<size_t>(i)])) {
            MoveTo(i);
            return;
        }
    }
}

// From inside a drop-down, the bar moves and the new bar item's submenu opens in its place. When
// nothing was dropped, only the bar highlight moves.
void PulldownMenu::MoveBar(int delta) {
    if (!menu_.submenus[0].horizontal) return;
    const bool dropped = levels_.size() > 1;
    CloseTo(1);
    Move(delta);
    const Submenu& bar = menu_.submenus[0];
    if (dropped && static_cast<size_t>(Cursor(0)) < bar.items.size())
        OpenLevel(bar.items[static_cast<size_t>(Cursor(0))].submenu);
    DrawHelp();
}

// An item with a submenu opens it instead of finishing, a disabled item is refused, and a choice
// carries the key that ended the menu.
bool PulldownMenu::Activate(uint8_t endKey, MenuChoice& out) {
    const Submenu& s = menu_.submenus[static_cast<size_t>(Current())];
    const int cur = Cursor(Current());
    if (cur < 0 || static_cast<size_t>(cur) >= s.items.size()) return false;
    const MenuItem& it = s.items[static_cast<size_t>(cur)];
    if (it.submenu >= 0) {
        OpenLevel(it.submenu);
        return false;
    }
    if (it.disabled) return false;
    out = MenuChoice{true, it.key, endKey};
    return true;
}

// Only printable ASCII is tried, with case ignored. The first item whose hot character matches
// decides, and if that item is not selectable, no later item is tried.
bool PulldownMenu::HotKey(uint8_t code, MenuChoice& out) {
    if (code < 32 || code >= 128) return false;
    const Submenu& s = menu_.submenus[static_cast<size_t>(Current())];
    for (size_t i = 0; i < s.items.size(); ++i) {
        const MenuItem& it = s.items[i];
        if (it.hotPos == 0 || it.hotPos > it.text.size()) continue;
        if (Upper(static_cast<uint8_t>(it.text[it.hotPos - 1u])) != Upper(code)) continue;
        if (!Selectable(it)) return false;
        MoveTo(static_cast<int>(i));
        return Activate(code, out);
    }
    return false;
}

// Open levels are searched from the innermost out, and levels deeper than the one hit are closed.
// A click outside every level ends the menu like Esc, with no choice.
bool PulldownMenu::Click(uint8_t code, MenuChoice& out) {
    const int col = input_.LastMouse().col, row = input_.LastMouse().row;
    for (size_t d = levels_.size(); d-- > 0;) {
        const int sub = levels_[d].sub;
        if (!Bounds(sub).Contains(col, row)) continue;
        const int i = ItemAt(sub, col, row);
        if (i < 0) return false;  // the frame or an empty row
        const MenuItem& it = menu_.submenus[static_cast<size_t>(sub)].items[static_cast<size_t>(i)];
        if (!Selectable(it)) return false;
        CloseTo(d + 1);
        MoveTo(i);
        return Activate(code, out);
    }
    out = MenuChoice{false, 0, key::kEsc};
    return true;
}

MenuChoice PulldownMenu::Choose() {
    const MenuChoice none{false, 0, key::kEsc};
    if (menu_.submenus.empty()) return none;
    VisiblePage page(Video());
    if (!Shown()) {
        Measure();
        Show();
    }
    // barAcross lets Left and Right in a drop-down move along a horizontal bar.
    const bool barAcross = menu_.submenus[0].horizontal;
    for (;;) {
        const uint8_t code = input_.ReadKeyOrMouse();
        const Submenu& s = menu_.submenus[static_cast<size_t>(Current())];
        const bool across = s.horizontal;
        MenuChoice out;
        switch (code) {
            case key::kEsc:
            case key::kMouseRight:
                // Esc or the right button at the bar level ends without a choice; deeper, it
                // closes one submenu.
                if (levels_.size() <= 1) return none;
                CloseLevel();
                break;
            case key::kF10:
                return none;
            case key::kEnter:
                if (Activate(code, out)) return out;
                break;
            case key::kUp:
                if (!across) Move(-1);
                break;
            case key::kDown:
                // Down on the bar drops the highlighted item's submenu.
                if (!across) {
                    Move(1);
                } else {
                    const int cur = Cursor(Current());
                    if (cur >= 0 && static_cast<size_t>(cur) < s.items.size())
                        OpenLevel(s.items[static_cast<size_t>(cur)].submenu);
                }
                break;
            case key::kLeft:
            case key::kRight: {
                const int delta = code == key::kLeft ? -1 : 1;
                const int cur = Cursor(Current());
                const bool opens = cur >= 0 && static_cast<size_t>(cur) < s.items.size() &&
                                   s.items[static_cast<size_t>(cur)].submenu >= 0;
                if (across) {
                    Move(delta);
                } else if (delta < 0 && levels_.size() > 2) {
                    CloseLevel();
                } else if (delta > 0 && opens) {
                    OpenLevel(s.items[static_cast<size_t>(cur)].submenu);
                } else if (barAcross) {
                    MoveBar(delta);
                }
                break;
            }
            case key::kHome:
            case key::kEnd: {
                const int n = static_cast<int>(s.items.size());
                const bool home = code == key::kHome;
                for (int k = 0; k < n; ++k) {
                    const int i = home ? k : n - 1 - k;
                    if (Selectable(s.items[static_cast<size_t>(i)])) {
                        MoveTo(i);
                        break;
                    }
                }
                break;
            }
            case key::kMouseLeft:
                if (Click(code, out)) return out;
                break;
            default:
                // Select keys choose the highlighted item as Enter does. Other keys, and codes of
                // 128 or more, are tried as hot keys.
                if (code < 128 && menu_.selectKeys.find(static_cast<char>(code)) != std::string::npos) {
                    if (Activate(code, out)) return out;
                } else if (HotKey(code, out)) {
                    return out;
                }
                break;
        }
    }
}

void PulldownMenu::Erase() {
    if (!Shown() && levels_.empty()) return;
    VideoModel& v = Video();
    VisiblePage page(v);
    // Levels close innermost first, then the help rows and the bar are restored in reverse order
    // of saving, all on the visible page.
    CloseTo(0);
    while (!patches_.empty()) patches_.pop_back();
    v.SetCursorVisible(cursorWasVisible_);
}

}  // namespace wyn
