/*
 * Turns the BIOS shift-flag byte into the function-key bar variant to draw, picks the mouse
 * pointer shape for a screen cell and decides when the screen saver is due. ShiftBarState::Update
 * keeps three shown-flags so it reports only changes, and IdleTimer tracks the last moment of
 * presence and hands whole seconds to the free SaverDue.
 */
#include "common/ui/shift_watch.h"

#include "platform/input_events.h"

namespace wyn {

// Each branch leaves exactly one flag set, and a repeated state gives nullopt, so the bar is
// redrawn only on a change; with Alt and Ctrl both held the Alt test wins.
std::optional<BarVariant> ShiftBarState::Update(uint8_t flags) {
    if (flags & kAltFlag) {
        if (alt_) return std::nullopt;
        alt_ = true;
        ctrl_ = shift_ = false;
        return BarVariant::Alt;
    }
    if (flags & kCtrlFlag) {
        if (ctrl_) return std::nullopt;
        ctrl_ = true;
        alt_ = shift_ = false;
        return BarVariant::Ctrl;
    }
    // With no shift key down, Plain is returned once after some variant was shown and nullopt
    // after that.
    if (!(flags & (kLeftShift | kRightShift))) {
        if (!(alt_ || ctrl_ || shift_)) return std::nullopt;
        Clear();
        return BarVariant::Plain;
    }
    if (shift_) return std::nullopt;
    shift_ = true;
    alt_ = ctrl_ = false;
    return BarVariant::Shift;
}

uint16_t PointerShapeAt(int col, int row, int windowBottomRow) {
    if (col >= 2 && col <= 31) {
        if (row == 3) return kPointerUpArrow;
        if (row == windowBottomRow - 3) return kPointerDownArrow;
    }
    return kPointerDiamond;
}

bool SaverDue(int minutes, int32_t now, int32_t lastActivity) {
    if (minutes <= 0) return false;
    // Example: 5 minutes, now 1000, last activity 700: 300 >= 300, so due. After midnight now is
    // smaller, the difference is negative and it is not due.
    return now - lastActivity >= static_cast<int32_t>(minutes) * 60;
}

bool IdleTimer::SaverDue(uint64_t nowMs, int pointerCol, int pointerRow, bool held, int minutes) {
    // A moved pointer restarts the time away before the held test.
    if (pointerCol != pointerCol_ || pointerRow != pointerRow_) {
        pointerCol_ = pointerCol;
        pointerRow_ = pointerRow;
        lastActivityMs_ = nowMs;
    }
    // While held, the last activity keeps moving forward, so the count starts afresh when the hold
    // ends.
    if (held) {
        lastActivityMs_ = nowMs;
        return false;
    }
    // Milliseconds are cut to whole seconds and narrowed to 32 bits before the shared test.
    return wyn::SaverDue(minutes, static_cast<int32_t>(nowMs / 1000), static_cast<int32_t>(lastActivityMs_ / 1000));
}

}  // namespace wyn
