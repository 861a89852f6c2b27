// The screen savers' view of a real program: the console's video, keys, mouse
// and shift flags, the program's clock, and a generator seeded from the clock.
#pragma once

#include "fm/shell/saver_io.h"
#include "platform/clock.h"

namespace wyn {

class ConsoleSaverIo final : public SaverIo {
public:
    ConsoleSaverIo(Console& console, Clock& clock, std::mt19937& random)
        : console_(console), clock_(clock), random_(random) {}

    VideoModel& Video() override { return console_.Video(); }
    MousePointer& Pointer() override { return console_.Pointer(); }
    bool InputWaiting() override;
    uint8_t ReadInput() override;
    bool ModifierHeld() override;
    void Wait(int ms, bool show) override;
    int Hundredths() override { return clock_.Now().hundredths; }
    std::mt19937& Random() override { return random_; }

private:
    Console& console_;
    Clock& clock_;
    std::mt19937& random_;
    uint8_t pendingButton_ = 0;  // a button press taken off the queue by InputWaiting
};

// A generator seeded from the wall clock and the monotonic clock.
std::mt19937 SaverRandomFromClock(Clock& clock);

}  // namespace wyn
