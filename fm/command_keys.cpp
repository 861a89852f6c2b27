#include "fm/command_keys.h"

#include "common/config/config_record.h"

namespace wyn {

namespace {

// Alt-letters and Alt-digits: the keys that start a speed search.
bool IsAltLetterOrDigit(uint8_t k) {
    return (k >= 248) || k == 134 || k == 135 || (k >= 144 && k <= 153) || (k >= 158 && k <= 166) ||
           (k >= 172 && k <= 178);
}

KeyAction Do(KeyActionKind kind, CommandCode command = CommandCode::External) { return KeyAction{kind, command, 0, 0, 0}; }

// A command stored in a key table; a number outside the table does nothing.
KeyAction Bound(int number) {
    const std::optional<CommandCode> c = CommandFromNumber(number);
    return c ? Do(KeyActionKind::Command, *c) : Do(KeyActionKind::Ignore);
}

}  // namespace

KeyAction ResolveKey(uint8_t key, uint8_t inputMode, bool panelsShown, const ConfigRecord& config, char32_t typed) {
    if (inputMode == 7) return Do(KeyActionKind::SpeedSearch);
    if (inputMode == 2 || inputMode == 3 || inputMode == 99)
        return key == 27 ? Do(KeyActionKind::Abort) : Do(KeyActionKind::Ignore);
    if (inputMode != 0) return Do(KeyActionKind::Ignore);
    // A typed "─" (C4h) is no F10, nor an "è" (8Ah) Ctrl-PgUp: it goes on the command line.
    if (typed >= 0x80) return Do(KeyActionKind::Edit);
    // Only the tests see upper case; a typed letter reaches the editor as it was.
    const uint8_t k = key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
    // The fixed keys of the command table: help keys, directory moves, Ins and Esc.
    if (const std::optional<CommandCode> fixed = CommandOfFixedKey(k)) return Do(KeyActionKind::Command, *fixed);
    struct Range {
        uint8_t first;
        int shift;
    };
    for (const Range r : {Range{188, kKeyAlone}, Range{223, kKeyWithCtrl}, Range{233, kKeyWithAlt},
                          Range{213, kKeyWithShift}}) {
        if (k < r.first || k >= r.first + 8) continue;
        const int number = k - r.first + 2;
        const FunctionKeyEntry* e = config.FunctionKey(number, r.shift);
        if (!e || e->label.empty()) return Do(KeyActionKind::Ignore);  // no label: unassigned
        if (e->command != 0) return Bound(e->command);
        return KeyAction{KeyActionKind::ExternalCommand, CommandCode::External, number, r.shift, 0};
    }
    if (k == 196 || k == 221 || k == 241 || k == 231) return Do(KeyActionKind::Menu);
    // F12, which no table binds, switches the Long names mode (typed otherwise by no key).
    if (k == 140) return Do(KeyActionKind::LongNames);
    if (k == 208) return panelsShown ? Do(KeyActionKind::CursorDown) : Do(KeyActionKind::Command, CommandCode::RecallNext);
    if (k == 200) return panelsShown ? Do(KeyActionKind::CursorUp) : Do(KeyActionKind::Command, CommandCode::RecallPrevious);
    if (k == 209 || k == 201 || k == 199 || k == 207) {
        if (!panelsShown) return Do(KeyActionKind::Ignore);
        if (k == 209) return Do(KeyActionKind::PageDown);
        if (k == 201) return Do(KeyActionKind::PageUp);
        return Do(k == 199 ? KeyActionKind::CursorHome : KeyActionKind::CursorEnd);
    }
    if (k == 13) return Do(KeyActionKind::Run);
    if (k == 8) return Do(KeyActionKind::Edit);
    if (k >= 1 && k <= 26) {
        const CtrlKeyEntry* e = config.CtrlKey(k);
        if (!e || e->command < 0) return Do(KeyActionKind::Ignore);
        if (e->command > 0) return Bound(e->command);
        return KeyAction{KeyActionKind::CtrlText, CommandCode::External, 0, 0, k};
    }
    if (IsAltLetterOrDigit(k)) return panelsShown ? Do(KeyActionKind::SpeedSearch) : Do(KeyActionKind::Ignore);
    return Do(KeyActionKind::Edit);
}

}  // namespace wyn
