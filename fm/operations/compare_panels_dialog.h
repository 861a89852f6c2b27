// The notice the screen shows while the Compare Panels command works.
#pragma once

#include <memory>

#include "fm/operation_support/op_ui.h"

namespace wyn {

// The notice on the screen while the panels are compared.
std::unique_ptr<OpNotice> ShowComparingNotice(OpScreen& screen);

}  // namespace wyn
