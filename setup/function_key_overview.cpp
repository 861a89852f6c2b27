/*
 * Shows the function keys as a grid of buttons with one column per shift state and loops on keys
 * and clicks until Enter or Esc. A click becomes the code its button carries, so typing Ctrl-F5
 * and clicking its button take one path through FunctionKeyFromCode into EditOneFunctionKey. Edits
 * go into a local copy of the table, and the grid is redrawn after each one so new labels show.
 * Only Enter copies the table into working.
 */
#include <string>

#include "kit/cp437.h"
#include "kit/form.h"
#include "kit/window.h"
#include "setup/function_keys.h"
#include "setup/setup_form.h"

namespace wyn {

namespace {
constexpr int kStateCols[] = {10, 26, 42, 58};  // alone, Ctrl, Alt, Shift
constexpr int kKeyButtonWidth = 12;

void DrawKeyButtons(Dialogs& dialogs, const FunctionKeyTable& keys) {
    VideoModel& v = dialogs.input().host().console.Video();
    const uint8_t hotAttr = dialogs.colours().Attr(Colour::DirectoryButtonHilight);
    // Each redraw starts from no tracked buttons, and DrawButton registers each key's code again.
    dialogs.ClearTrackedButtons();
    for (int shift = 1; shift <= 4; ++shift) {
        for (int k = 2; k <= 9; ++k) {
            // F2 sits on row 7 and each later key two rows lower, so F9 is on row 21.
            const int col = kStateCols[shift - 1], row = 7 + 2 * (k - 2);
            std::string text = " F" + std::to_string(k) + " " + keys[FunctionKeySlot(k, shift)].label;
            // Cutting or padding to 12 keeps a long label from running into the next state's
            // column.
            text.resize(kKeyButtonWidth, ' ');
            dialogs.DrawButton(col, row, kKeyButtonWidth, text, "F", FunctionKeyCode(k, shift));
            // The hot text is the whole key name: "F" and its number.
            v.Put(col + 2, row, static_cast<uint8_t>('0' + k), hotAttr);
        }
    }
}
}  // namespace

bool EditFunctionKeys(Dialogs& dialogs, ConfigRecord& working, const std::function<void(std::string_view)>& setStatus) {
    Input& input = dialogs.input();
    Window box(input.host().console.Video(), 5, 3, 76, 23,
               SetupBoxStyle("Configure Function Keys", 6, kSetupFrameAttr, kSetupFrameAttr));
    box.WriteAt(10, 5, "   Alone", kSetupTextAttr);
    box.WriteAt(26, 5, "   w/Ctrl", kSetupTextAttr);
    box.WriteAt(42, 5, "   w/Alt", kSetupTextAttr);
    box.WriteAt(58, 5, "  w/Shift", kSetupTextAttr);

    FunctionKeyTable keys = working.FunctionKeys;
    DrawKeyButtons(dialogs, keys);
    bool taken = false;
    for (;;) {
        if (setStatus) setStatus("Select the Function Key to change, <Esc> aborts, <Enter> Saves.");
        uint8_t code = input.ReadKeyOrMouse();
        // A left click is turned into the code of the button under the pointer.
        if (code == key::kMouseLeft) code = dialogs.ButtonAtPoint(input.LastMouse().col, input.LastMouse().row);
        if (code == key::kEnter) {
            working.FunctionKeys = keys;
            taken = true;
            break;
        }
        if (code == key::kEsc) break;
        int k = 0, shift = 0;
        // Codes that name no F2..F9 key in any state are ignored and the loop reads again.
        if (FunctionKeyFromCode(code, k, shift)) {
            // The result is not needed: a cancelled edit leaves keys unchanged.
            EditOneFunctionKey(input, dialogs.colours(), keys, k, shift);
            DrawKeyButtons(dialogs, keys);
        }
    }
    // Cleared on leaving so these buttons are not matched after the overview closes.
    dialogs.ClearTrackedButtons();
    return taken;
}

}  // namespace wyn
