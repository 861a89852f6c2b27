// Input as the BIOS and the mouse driver deliver it: key events with scan code
// and character, the shift-flag byte, and mouse button events on text cells.
#pragma once

#include <cstdint>

namespace wyn {

// One keystroke in INT 16h form. ascii == 0 (or 0xE0) marks an extended key.
// A key that types a character also carries it as a code point in uc, since
// ascii can only hold its CP437 byte ('?' for a character code page 437 lacks);
// uc is 0 for every other key. Two keys typing different characters differ.
struct KeyEvent {
    uint8_t scan = 0;
    uint8_t ascii = 0;
    char32_t uc = 0;
    bool operator==(const KeyEvent&) const = default;
};

// The BIOS keyboard flag byte (0040h:0017h).
enum ShiftFlag : uint8_t {
    kRightShift = 0x01,
    kLeftShift = 0x02,
    kCtrlFlag = 0x04,
    kAltFlag = 0x08,
    kScrollLock = 0x10,
    kNumLock = 0x20,
    kCapsLock = 0x40,
    kInsertFlag = 0x80,
};

enum MouseButton : uint8_t {
    kMouseLeft = 0x01,
    kMouseRight = 0x02,
    kMouseMiddle = 0x04,
};

struct MouseEvent {
    enum class Kind : uint8_t { Press, Release, Move };
    Kind kind = Kind::Press;
    uint8_t buttons = 0;  // buttons held after the event (MouseButton bits)
    uint8_t changed = 0;  // the button pressed or released by this event
    int col = 1;          // 1-based text cell
    int row = 1;
};

}  // namespace wyn
