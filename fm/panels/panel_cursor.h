// Cursor and first-line movement of a list panel. Indexes are 1-based; all
// three are 0 for an empty list.
#pragma once

#include <cstdint>

namespace wyn {

struct PanelPosition {
    int count = 0;
    int top = 0;
    int cursor = 0;
};

// visible: the lines of a full panel (V); brief: two columns (mode 2) show 2V entries.
void CursorDown(PanelPosition& p, int visible, bool brief);
void CursorUp(PanelPosition& p);
void PanelPageDown(PanelPosition& p, int visible);
void PanelPageUp(PanelPosition& p, int visible);
void CursorHome(PanelPosition& p);
void CursorEnd(PanelPosition& p, int visible);
// Puts the cursor on index and scrolls it into view.
void PlaceCursor(PanelPosition& p, int index, int visible, bool brief);
// Brings a position read from outside back within its invariants.
void ClampPosition(PanelPosition& p, int visible, bool brief);

}  // namespace wyn
