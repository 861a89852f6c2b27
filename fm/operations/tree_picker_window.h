// The directory tree picker's window on the screen: a list in the tree
// colours at the place the prompt names, the bar on its start line, seven
// lines of the tree above it when it lies further down than the window shows.
#pragma once

#include <cstdint>
#include <optional>

#include "fm/operation_support/op_ui.h"
#include "fm/operation_support/tree_picker_prompt.h"

namespace wyn {

// The line picked (1-based), nullopt for Esc.
std::optional<int32_t> PickFromTreeWindow(OpScreen& screen, const TreePickerPrompt& prompt);

}  // namespace wyn
