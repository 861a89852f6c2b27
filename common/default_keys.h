// The names of the keys a command is bound to in a fresh configuration, as the
// menus show them ("Alt-F2", "Ctrl-E", "Ins"). F2..F9 alone or with Ctrl, Alt or
// Shift and Ctrl plus a letter are slots of the configuration the user may
// change; the others are fixed keys of the file manager.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kit/input.h"

namespace wyn {

enum class KeySlotKind : uint8_t { Unknown, FunctionKey, CtrlKey, Fixed };

struct KeySlot {
    KeySlotKind kind = KeySlotKind::Unknown;
    int number = 0;    // FunctionKey: 2..9; CtrlKey: 1..26 (A..Z)
    int shift = 0;     // FunctionKey: FunctionKeyShift (1 alone, 2 Ctrl, 3 Alt, 4 Shift)
    uint8_t code = 0;  // Fixed: the key code the main loop receives
};

struct FixedKeyName {
    std::string_view name;
    uint8_t code;
};

// Keys the configuration cannot rebind.
inline constexpr std::array<FixedKeyName, 9> kFixedKeyNames = {{
    {"F1", key::kF1},
    {"Shift-F1", key::kShiftF1},
    {"Ctrl-F1", key::kCtrlF1},
    {"Alt-F1", key::kAltF1},
    {"Ctrl-PgDn", key::kCtrlPgDn},
    {"Ctrl-PgUp", key::kCtrlPgUp},
    {"Ctrl-\\", 28},
    {"Ins", key::kIns},
    {"Esc", key::kEsc},
}};

constexpr KeySlot KeySlotOf(std::string_view name) {
    for (const FixedKeyName& f : kFixedKeyNames)
        if (f.name == name) return {KeySlotKind::Fixed, 0, 0, f.code};
    // Tab is the key that types Ctrl-I.
    if (name == "Tab") return {KeySlotKind::CtrlKey, 'I' - 'A' + 1, 0, 0};
    struct Prefix {
        std::string_view text;
        int shift;
    };
    int shift = 1;
    for (const Prefix p : {Prefix{"Ctrl-", 2}, Prefix{"Alt-", 3}, Prefix{"Shift-", 4}}) {
        if (name.starts_with(p.text)) {
            shift = p.shift;
            name.remove_prefix(p.text.size());
            break;
        }
    }
    if (name.size() == 2 && name[0] == 'F' && name[1] >= '2' && name[1] <= '9')
        return {KeySlotKind::FunctionKey, name[1] - '0', shift, 0};
    if (shift == 2 && name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return {KeySlotKind::CtrlKey, name[0] - 'A' + 1, 0, 0};
    return {};
}

// The i-th blank-separated key name of a list; empty past its end.
constexpr std::string_view KeyNameAt(std::string_view keys, size_t i) {
    for (;;) {
        const size_t blank = keys.find(' ');
        if (i == 0) return keys.substr(0, blank);
        if (blank == std::string_view::npos) return {};
        keys.remove_prefix(blank + 1);
        --i;
    }
}

constexpr bool SameSlot(const KeySlot& a, const KeySlot& b) {
    return a.kind == b.kind && a.number == b.number && a.shift == b.shift && a.code == b.code;
}

}  // namespace wyn
