/*
 * Hands a scripted queue of key and mouse events to the program in order. Reads take only the
 * front event, so a key queued behind a mouse event stays hidden until that event is read. By
 * default, once the queue empties or a stop signal arrives, input counts as closed and every key
 * read returns Esc.
 */
#include "platform/headless_console.h"

#include <cctype>
#include <cstring>

namespace wyn {

uint8_t ScanCodeForChar(uint8_t ch) {
    static const char* const rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    static const uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
    if (ch == ' ') return 0x39;
    if (ch == 13) return 0x1C;
    if (ch == 27) return 0x01;
    if (ch == 8) return 0x0E;
    if (ch == 9) return 0x0F;
    for (int r = 0; r < 4; ++r) {
        // strchr also matches the terminator, so the ch test keeps byte 0 from mapping to a key.
        // Example: 'e' is index 2 of row 1, giving 0x10 + 2 = 0x12.
        if (const char* p = std::strchr(rows[r], ch); p && ch) return static_cast<uint8_t>(first[r] + (p - rows[r]));
        if (const char* p = std::strchr(shifted[r], ch); p && ch) return static_cast<uint8_t>(first[r] + (p - shifted[r]));
    }
    // Control codes take their letter's key: 3 maps to 'c', index 3 of the last row, giving 0x2E;
    // 8, 9 and 13 were answered above.
    if (ch >= 1 && ch <= 26) return ScanCodeForChar(static_cast<uint8_t>('a' + ch - 1));
    return 0;
}

void HeadlessConsole::PushText(std::string_view text) {
    // Each key gets the byte as ascii and leaves uc at 0.
    for (unsigned char c : text) PushKey(ScanCodeForChar(c), c);
}

void HeadlessConsole::PushClick(int col, int row, uint8_t button) {
    PushMouse(MouseEvent{MouseEvent::Kind::Press, button, button, col, row});
    PushMouse(MouseEvent{MouseEvent::Kind::Release, 0, button, col, row});
}

bool HeadlessConsole::WaitInput(int timeoutMs) {
    Flush();
    if (!input_.empty() || InputClosed()) return !input_.empty() || InputClosed();
    // Nothing scripted: time passes as if the user had left the keyboard.
    if (clock_ && timeoutMs > 0) clock_->Advance(timeoutMs);
    return false;
}

bool HeadlessConsole::KeyWaiting() {
    if (InputClosed()) return true;
    return !input_.empty() && std::holds_alternative<KeyEvent>(input_.front());
}

std::optional<KeyEvent> HeadlessConsole::ReadKey() {
    if (InputClosed()) return KeyEvent{0x01, 27};
    if (input_.empty() || !std::holds_alternative<KeyEvent>(input_.front())) return std::nullopt;
    KeyEvent k = std::get<KeyEvent>(input_.front());
    input_.pop_front();
    return k;
}

bool HeadlessConsole::MouseWaiting() {
    return !InputClosed() && !input_.empty() && std::holds_alternative<MouseEvent>(input_.front());
}

std::optional<MouseEvent> HeadlessConsole::ReadMouse() {
    if (!MouseWaiting()) return std::nullopt;
    MouseEvent m = std::get<MouseEvent>(input_.front());
    input_.pop_front();
    pointer_.col = m.col;
    pointer_.row = m.row;
    return m;
}

}  // namespace wyn
