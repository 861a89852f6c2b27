#include "fm/operations/tree_picker_window.h"

#include <algorithm>

#include "common/config/colour_table.h"
#include "common/ui/pick_list.h"
#include "platform/video.h"

namespace wyn {

namespace {

constexpr int kLinesAboveMatch = 7;

struct Place {
    int left, top, right, bottom;
};

// Tree CD stands in the middle, down to row 20 (ten rows above the bottom on
// a taller screen); the copy dialog's picker to its right, five rows above the bottom.
Place PlaceOf(TreePickerPlace place, int rows) {
    if (place == TreePickerPlace::CopyDestination) return {40, 4, 75, rows - 5};
    return {20, 3, 61, rows < 26 ? 20 : rows - 10};
}

}  // namespace

std::optional<int32_t> PickFromTreeWindow(OpScreen& screen, const TreePickerPrompt& prompt) {
    const ColourTable& c = screen.colours;
    const Place at = PlaceOf(prompt.place, screen.video.Rows());
    PickList list(screen.input);
    list.left = at.left;
    list.top = at.top;
    list.right = at.right;
    list.bottom = at.bottom;
    list.title = prompt.title;
    list.windowColours = c.Attr(Colour::TreeCdWindow);
    list.itemColours = c.Attr(Colour::TreeCdText);
    list.barColours = c.Attr(Colour::TreeCdHilightBar);
    list.searchColours = c.Attr(Colour::TreeCdHyprText);
    list.count = prompt.count;
    list.current = prompt.start;
    if (prompt.start > list.Lines()) list.firstVisible = std::max<int32_t>(1, prompt.start - kLinesAboveMatch);
    list.itemText = prompt.lineText;
    return list.Pick();
}

}  // namespace wyn
