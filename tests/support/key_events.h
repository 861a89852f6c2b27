// Scripted keys by their one-byte codes, as the keyboard would send them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/term/key_decoder.h"

namespace wyn::test {

// The BIOS key event that gives a one-byte key code.
inline KeyEvent EventFor(uint8_t code) {
    // 134..142 come from the extended scan codes 80h..88h (Ctrl-PgUp, F11, F12, ...).
    if (code >= 134 && code <= 142) return KeyEvent{static_cast<uint8_t>(code - 6), 0};
    if (code >= 128) return KeyEvent{static_cast<uint8_t>(code - 128), 0};
    return KeyEvent{ScanCodeForChar(code), code};
}

// Queues the keys that type UTF-8 text at a terminal, each as the key decoder
// gives it: the CP437 byte ('?' where code page 437 lacks the character) and the
// character itself.
inline void PushTyped(HeadlessConsole& console, std::string_view utf8) {
    while (!utf8.empty()) {
        char32_t cp = 0;
        size_t n = DecodeUtf8(utf8, &cp);
        if (n == 0) n = utf8.size();
        if (std::optional<KeyEvent> k = BiosKeyFor(TermKey::Char, cp, 0)) console.PushKey(*k);
        utf8.remove_prefix(n);
    }
}

}  // namespace wyn::test
