// The clock in the top frame line: an 8-character 12-hour time whose
// separator blinks with the seconds, redrawn only when the second changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace wyn {

// " 9:07 pm" on odd seconds, " 9 07 pm" on even ones; hour 0 shows as 12.
std::string ClockText(int hour, int minute, int second);

// Decides when the clock must be drawn again.
class ClockTicker {
public:
    static constexpr int kColumn = 71;  // screen row 1, colour "Directory Window"

    // The text to draw, or nullopt when the second has not changed since the last call.
    std::optional<std::string> Tick(const DosDateTime& now);
    // After the top frame line was redrawn: the next Tick draws at once.
    void Invalidate() { lastSecond_ = -1; }

private:
    int32_t lastSecond_ = -1;
};

}  // namespace wyn
