// SetupWyn's colour selection (menu code 104): the 25 colours of the file
// manager chosen on a 16 x 16 grid, with a sample, Reset and Reset All.
#pragma once

#include <array>
#include <cstdint>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "kit/input.h"

namespace wyn {

// What Reset and Reset All put back: the dialog's own set, which is not the
// set a new configuration starts with.
extern const std::array<uint8_t, kColourCount> kColourResetValues;

// Runs the dialog on the live colours. On Save the new colours go into the
// live table and the working record; returns whether they did.
bool SelectColours(Input& input, ColourTable& live, ConfigRecord& working);

}  // namespace wyn
