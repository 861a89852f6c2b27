// The decisions of the shift-key watcher that runs while the main loop waits:
// which function-key bar variant the held shift keys call for, the mouse
// pointer shape over the panel's scroll lines, and when the screen saver is due.
#pragma once

#include <cstdint>
#include <optional>

namespace wyn {

enum class BarVariant : uint8_t { Plain, Alt, Ctrl, Shift };

// Remembers which variant is on screen. Alt, then Ctrl, then Shift decide, so
// pressing Ctrl while Alt is held keeps the Alt bar until Alt is let go.
class ShiftBarState {
public:
    // shiftFlags is the BIOS keyboard flag byte (bit 3 Alt, bit 2 Ctrl, bits 1 and 0 Shift).
    // Returns the variant to draw now, or nullopt when the bar on screen is right.
    std::optional<BarVariant> Update(uint8_t shiftFlags);
    // Forget what is shown (panels hidden, a busy input mode, start of the loop).
    void Clear() { alt_ = ctrl_ = shift_ = false; }

    bool AltShown() const { return alt_; }
    bool CtrlShown() const { return ctrl_; }
    bool ShiftShown() const { return shift_; }

private:
    bool alt_ = false, ctrl_ = false, shift_ = false;
};

// Mouse text-cursor masks of the pointer shapes.
constexpr uint16_t kPointerDiamond = 0x4E04, kPointerUpArrow = 0x4E18, kPointerDownArrow = 0x4E19;

// The pointer over the left panel's scroll lines: an up arrow on row 3 and a
// down arrow three rows above the panel window's bottom row, columns 2..31;
// the diamond elsewhere.
uint16_t PointerShapeAt(int col, int row, int windowBottomRow);

// Whether the saver should start: minutes is SaverMinutes (0 never); times are
// seconds since midnight, and a negative difference (past midnight) counts as less.
bool SaverDue(int minutes, int32_t now, int32_t lastActivity);

// How long the user has been away: a key, a click, a new function-key bar or a
// moved pointer counts as presence. Times are the monotonic clock's milliseconds.
class IdleTimer {
public:
    void Start(uint64_t nowMs, int pointerCol, int pointerRow) {
        lastActivityMs_ = nowMs;
        pointerCol_ = pointerCol;
        pointerRow_ = pointerRow;
    }
    void Touch(uint64_t nowMs) { lastActivityMs_ = nowMs; }
    // Whether the saver (after minutes; 0 never) should start now. The pointer's place
    // is looked at each time; while held (a dialog, a child program) the time away does not count.
    bool SaverDue(uint64_t nowMs, int pointerCol, int pointerRow, bool held, int minutes);

private:
    uint64_t lastActivityMs_ = 0;
    int pointerCol_ = 0, pointerRow_ = 0;
};

}  // namespace wyn
