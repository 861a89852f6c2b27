// SetupWyn's function-key editor: the overview of the 32 keys, the editor of
// one key and the "Wyn Functions" list. Changes travel from the one-key editor
// to the overview's copy, and reach the working configuration only when the
// overview is left with Enter.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "kit/input.h"

namespace wyn {

using FunctionKeyTable = std::array<FunctionKeyEntry, ConfigRecord::kFunctionKeyCount>;

// "F5", "Ctrl-F5", "Alt-F5", "Shift-F5" for key k (2..9) in a FunctionKeyShift.
std::string FunctionKeyName(int k, int shift);
// The key code of Fk in a shift state, and the other way round: the key and shift state a key code stands for (F2..F9 alone or with Ctrl,
// Alt or Shift); false for any other code.
uint8_t FunctionKeyCode(int k, int shift);
bool FunctionKeyFromCode(uint8_t code, int& k, int& shift);
// Where Fk in a shift state lies in the table (the record's order).
inline size_t FunctionKeySlot(int k, int shift) { return static_cast<size_t>((k - 2) * 4 + (shift - 1)); }

// The overview (menu code 105). setStatus writes the status row. True when the
// changes were taken into working.
bool EditFunctionKeys(Dialogs& dialogs, ConfigRecord& working, const std::function<void(std::string_view)>& setStatus);

// The editor of one key on the overview's copy; true unless cancelled.
bool EditOneFunctionKey(Input& input, const ColourTable& colours, FunctionKeyTable& keys, int k, int shift);

// The list of functions, opened on current; the chosen code, or current when
// the list is left without a choice.
int PickFunction(Input& input, const ColourTable& colours, int current);

}  // namespace wyn
