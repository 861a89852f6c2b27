// Turns the bytes a terminal sends into BIOS-style keyboard and mouse events.
// One decoder understands xterm, VT220, rxvt and Linux-console sequences,
// CSI-u / modifyOtherKeys and the kitty keyboard protocol at the same time, so
// nothing has to be configured per terminal. Sequences it does not know are
// dropped whole; their bytes never come out as typed characters.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input_events.h"

namespace wyn {

// Keys as the terminal names them, before they become BIOS events.
enum class TermKey : uint8_t {
    None,
    Char,  // a character key; the code point says which
    Esc,
    Enter,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    Center,  // keypad 5 without Num Lock
    KpEnter,
    KpPlus,
    KpMinus,
    KpStar,
    KpSlash,
    KpDot,
    KpDigit,  // keypad digit with Num Lock; the code point is the digit
    F1,       // F1..F24 follow in order
    F24 = F1 + 23,
};

constexpr TermKey FunctionKey(int n) { return static_cast<TermKey>(static_cast<int>(TermKey::F1) + n - 1); }

// Modifier bits of a key, in the terminal's own order (xterm's 1 + bits).
enum TermMod : uint8_t { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// The event a PC BIOS gives for a key with modifiers (INT 16h scan code and
// character); nothing for combinations the BIOS has no code for.
std::optional<KeyEvent> BiosKeyFor(TermKey key, char32_t cp, uint8_t mods);

struct TermEvent {
    enum class Type : uint8_t {
        Key,
        Mouse,
        Modifiers,   // a modifier key went down or up (kitty protocol); shiftFlags is the new state
        FocusIn,
        FocusOut,
        KittyReply,  // the terminal answered the keyboard-protocol query
    };
    Type type = Type::Key;
    KeyEvent key;               // Key
    TermKey name = TermKey::None;  // Key: what the terminal sent
    char32_t cp = 0;
    uint8_t mods = 0;           // Key: TermMod bits the key came with
    bool modsKnown = false;     // the sequence told its modifiers (or implies them)
    uint8_t shiftFlags = 0;     // Modifiers: BIOS flag byte of the modifier and lock keys
    MouseEvent mouse;           // Mouse
};

class KeyDecoder {
public:
    // How long a lone Esc waits for the rest of a sequence.
    static constexpr int kEscTimeoutMs = 30;

    // eraseByte: the byte the Backspace key sends (7Fh on most terminals, 08h on
    // some); the other of the two is taken as Ctrl-Backspace.
    explicit KeyDecoder(uint8_t eraseByte = 0x7F) : erase_(eraseByte) {}

    void Feed(std::string_view bytes);
    // Bytes are held that may be the start of a longer sequence; after
    // kEscTimeoutMs without more input, call FlushTimeout.
    bool Pending() const { return !buf_.empty(); }
    // Decides the held bytes as they are: a lone Esc is the Esc key, ESC [ is
    // Alt-[, an unfinished sequence is dropped.
    void FlushTimeout();

    bool HasEvent() const { return !out_.empty(); }
    std::optional<TermEvent> Next();

    // BIOS flag byte of the modifier keys held and the lock states, as far as
    // the kitty protocol has told them.
    uint8_t HeldShiftFlags() const { return static_cast<uint8_t>(held_ | locks_); }
    // The terminal speaks the kitty keyboard protocol (it answered the query or sent its events).
    bool KittyActive() const { return kitty_; }
    // Forgets held bytes, held modifiers and mouse buttons (focus lost, terminal handed to a child).
    void Reset();
    void ReleaseModifiers();

private:
    size_t ParseOne(std::string_view s, bool timeout);
    size_t ParseEscape(std::string_view s, bool timeout);
    size_t ParseCsi(std::string_view s, size_t start, bool alt, bool timeout);
    size_t ParseSs3(std::string_view s, size_t start, bool alt, bool timeout);
    void ControlByte(uint8_t b, uint8_t extraMods);
    void KittyKey(int code, int shifted, int modField, int eventType, bool alt);
    void Mouse(int b, int x, int y, bool release);
    void ReconcileHeld(uint8_t mods);
    void SetLocks(int modField);
    void EmitKey(TermKey key, char32_t cp, uint8_t mods, bool modsKnown);
    void EmitHeldIfChanged(uint8_t before);

    uint8_t erase_;
    std::string buf_;
    std::deque<TermEvent> out_;
    uint8_t mouseButtons_ = 0;
    uint8_t held_ = 0;   // shift, ctrl, alt bits of the BIOS flag byte
    uint8_t locks_ = 0;  // caps and num lock bits of the BIOS flag byte
    bool kitty_ = false;
};

}  // namespace wyn
