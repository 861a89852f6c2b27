// DELAY, DELAYKEY and EXEC.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace wyn::vesk {

class VeskRun;

void CommandDelay(VeskRun& run, bool endOnKey);
void CommandExec(VeskRun& run);

// Hundredths since midnight of a clock reading.
int64_t HundredthsOfDay(const DosDateTime& t);

}  // namespace wyn::vesk
