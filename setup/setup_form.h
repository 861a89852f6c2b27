// What every SetupWyn form dialog shares: the dialog frame and text colours,
// the Ok and Cancel buttons, and the keys the dialogs treat alike (F1 does
// nothing inside them, Alt-C cancels, Esc asks before it drops a change, Enter
// moves on until the last field).
#pragma once

#include <cstdint>
#include <string_view>

#include "kit/form.h"
#include "kit/window.h"

namespace wyn {

class Dialogs;

// Window, title and field colour (dark grey on cyan) and label colour (white on cyan).
constexpr uint8_t kSetupFrameAttr = 0x38;
constexpr uint8_t kSetupTextAttr = 0x3F;

// A single-lined dialog window with its "┤ title ├" at titleCol of the top row.
WindowStyle SetupDialogStyle(std::string_view title, int titleCol);

// A double-lined window with its "╡ title ╞" at titleCol of the top row.
WindowStyle SetupBoxStyle(std::string_view title, int titleCol, uint8_t frameAttr, uint8_t textAttr);

// Asked when Esc leaves a dialog with changes made: Yes keeps them, No drops them,
// Cancel goes back to the dialog.
inline constexpr std::string_view kKeepChangesQuestion = "Settings have been changed.||Keep the changes?";

// A form over such a window: SetupWyn's colours and keys.
void PrepareSetupForm(Form& form, Dialogs& dialogs);


}  // namespace wyn
