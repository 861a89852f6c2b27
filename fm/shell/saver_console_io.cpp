/*
 * Adapts the console and the clock to the screen savers' SaverIo. Checking for input folds mouse
 * presses into single key codes, keeping one in pendingButton_ until ReadInput hands it out before
 * any key. A wait that shows the screen ends early as soon as input arrives, while a wait that
 * does not show it simply sleeps.
 */
#include "fm/shell/saver_console_io.h"

#include "kit/input.h"

namespace wyn {

bool ConsoleSaverIo::InputWaiting() {
    // Pointer moves and button releases are dropped on the way to a press.
    while (pendingButton_ == 0 && console_.MouseWaiting()) {
        const std::optional<MouseEvent> m = console_.ReadMouse();
        if (!m) break;
        pendingButton_ = KeyCodeFromMouse(*m);
    }
    return pendingButton_ != 0 || console_.KeyWaiting();
}

uint8_t ConsoleSaverIo::ReadInput() {
    // A stored press is returned before any key that was queued earlier.
    if (InputWaiting() && pendingButton_ != 0) {
        const uint8_t code = pendingButton_;
        pendingButton_ = 0;
        return code;
    }
    // With nothing waiting, the read goes to the console directly; no key gives 0.
    const std::optional<KeyEvent> k = console_.ReadKey();
    return k ? KeyCodeFromEvent(*k) : 0;
}

bool ConsoleSaverIo::ModifierHeld() {
    return (console_.ShiftFlags() & (kRightShift | kLeftShift | kCtrlFlag | kAltFlag)) != 0;
}

void ConsoleSaverIo::Wait(int ms, bool show) {
    if (ms <= 0) {
        if (show) console_.Flush();
        return;
    }
    if (!show) {
        clock_.Sleep(ms);
        return;
    }
    // Input cuts the wait short so that a key ends the saver at once.
    const uint64_t end = clock_.MonotonicMs() + static_cast<uint64_t>(ms);
    // The time left is worked out again on each turn, so an early wake-up of WaitInput does not
    // stretch the wait beyond ms.
    for (uint64_t now = clock_.MonotonicMs(); now < end; now = clock_.MonotonicMs())
        if (console_.WaitInput(static_cast<int>(end - now)) || InputWaiting()) return;
}

std::mt19937 SaverRandomFromClock(Clock& clock) {
    const DosDateTime t = clock.Now();
    // Mixing the monotonic time with the time of day gives different seeds for runs started in the
    // same second.
    std::seed_seq seed{static_cast<uint32_t>(clock.MonotonicMs()), static_cast<uint32_t>(t.SecondsOfDay()),
                       static_cast<uint32_t>(t.hundredths), static_cast<uint32_t>(t.day)};
    return std::mt19937(seed);
}

}  // namespace wyn
