// Scripted keys by their one-byte codes, as the keyboard would send them.
#pragma once

#include <cstdint>

#include "platform/headless_console.h"

namespace wyn::test {

// The BIOS key event that gives a one-byte key code.
inline KeyEvent EventFor(uint8_t code) {
    // 134..142 come from the extended scan codes 80h..88h (Ctrl-PgUp, F11, F12, ...).
    if (code >= 134 && code <= 142) return KeyEvent{static_cast<uint8_t>(code - 6), 0};
    if (code >= 128) return KeyEvent{static_cast<uint8_t>(code - 128), 0};
    return KeyEvent{ScanCodeForChar(code), code};
}

}  // namespace wyn::test
