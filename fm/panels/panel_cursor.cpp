/*
 * Moves the cursor and first shown line of a list panel for each navigation key, changing only the
 * PanelPosition passed in. Brief mode shows two columns, so scrolling down treats 2V entries as
 * visible; the page keys and End work in single columns of V lines.
 */
#include "fm/panels/panel_cursor.h"

#include <algorithm>

namespace wyn {

namespace {
int Shown(int visible, bool brief) { return brief ? 2 * visible : visible; }
// Moves the top line down just far enough for the cursor to be on the last shown line
// (in one step: the cursor may have jumped a long way in a large list).
void ScrollDownTo(PanelPosition& p, int visible, bool brief) {
    const int last = p.top + Shown(visible, brief) - 1;
    if (p.cursor > last) p.top = p.cursor - Shown(visible, brief) + 1;
}
}  // namespace

void CursorDown(PanelPosition& p, int visible, bool brief) {
    if (p.cursor < p.count) ++p.cursor;
    ScrollDownTo(p, visible, brief);
}

void CursorUp(PanelPosition& p) {
    if (p.cursor >= 2) --p.cursor;
    if (p.cursor < p.top) p.top = p.cursor;
}

void PanelPageDown(PanelPosition& p, int visible) {
    if (p.cursor >= p.count) return;
    // A page moves V-1 lines so one line stays in view: V 13, cursor 5, top 1, count 100 gives
    // cursor 17 and top 5.
    p.cursor = std::min(p.cursor + visible - 1, p.count);
    if (p.cursor - p.top > visible - 1) p.top = p.cursor - visible + 1;
    p.top = std::max(p.top, 1);
}

void PanelPageUp(PanelPosition& p, int visible) {
    if (p.cursor < 2) return;
    p.cursor = std::max(p.cursor - (visible - 1), 1);
    if (p.cursor < p.top) p.top = p.cursor;
}

void CursorHome(PanelPosition& p) {
    if (p.cursor >= 2) p.top = p.cursor = 1;
}

void CursorEnd(PanelPosition& p, int visible) {
    if (p.count > 0 && p.cursor < p.count) {
        p.cursor = p.count;
        // Puts the last entry on the bottom line; a list shorter than V keeps top at 1.
        p.top = std::max(p.count - visible + 1, 1);
    }
}

void PlaceCursor(PanelPosition& p, int index, int visible, bool brief) {
    if (index < 1 || index > p.count) return;
    p.cursor = index;
    if (p.cursor < p.top) p.top = p.cursor;
    ScrollDownTo(p, visible, brief);
}

void ClampPosition(PanelPosition& p, int visible, bool brief) {
    // A negative count is treated as an empty list, whose top and cursor are both 0.
    p.count = std::max(p.count, 0);
    if (p.count == 0) {
        p.top = p.cursor = 0;
        return;
    }
    p.cursor = std::clamp(p.cursor, 1, p.count);
    p.top = std::clamp(p.top, 1, p.cursor);
    // A V of 0 or less would leave no line shown and push top past the cursor, so at least one
    // line is assumed.
    ScrollDownTo(p, std::max(visible, 1), brief);
}

}  // namespace wyn
