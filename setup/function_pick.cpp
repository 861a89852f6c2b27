/*
 * Opens the list of functions in the tree window's colours; list entries count from 1 and command
 * codes from 0.
 */
#include "common/command_table.h"
#include "common/ui/pick_list.h"
#include "setup/function_keys.h"

namespace wyn {

int PickFunction(Input& input, const ColourTable& colours, int current) {
    PickList list(input);
    list.left = 10, list.top = 3, list.right = 70, list.bottom = 21;
    list.title = "Wyn Functions";
    list.windowColours = colours.Attr(Colour::TreeCdWindow);
    list.itemColours = colours.Attr(Colour::TreeCdText);
    list.barColours = colours.Attr(Colour::TreeCdHilightBar);
    list.searchColours = colours.Attr(Colour::TreeCdHyprText);
    // Entry n is the code n - 1: "<External Command>" comes first.
    list.count = kLastCommandCode + 1;
    // A current code outside 0..kLastCommandCode opens the list on entry 1; current 5 opens it on
    // entry 6.
    list.current = current >= 0 && current <= kLastCommandCode ? current + 1 : 1;
    list.itemText = [](int32_t n, std::string& text) { text = std::string(CommandDescription(n - 1)); };
    const std::optional<int32_t> picked = list.Pick();
    // Without a choice, current comes back unchanged, even when it was out of range.
    return picked ? *picked - 1 : current;
}

}  // namespace wyn
