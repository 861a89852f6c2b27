// How the main loop takes a key: the key tables of each input mode, the
// function-key and Ctrl-key bindings of the configuration, and the fixed keys.
#pragma once

#include <cstdint>

#include "common/command_table.h"

namespace wyn {

struct ConfigRecord;

// What one key code does in the main loop.
enum class KeyActionKind : uint8_t {
    Ignore,
    Command,          // ExecuteCommand(command)
    ExternalCommand,  // the function key's external command template (functionKey, shift)
    CtrlText,         // the Ctrl key's command text (ctrlKey) goes on the command line and runs
    Menu,             // the pull-down menu
    LongNames,        // F12: the Long names mode on or off
    CursorDown,
    CursorUp,
    PageDown,
    PageUp,
    CursorHome,
    CursorEnd,
    Run,          // Enter: the command line or the highlighted entry
    Edit,         // the command-line editor
    SpeedSearch,  // starts or feeds a speed search
    Abort,        // Esc during a long operation
};

struct KeyAction {
    KeyActionKind kind = KeyActionKind::Ignore;
    CommandCode command = CommandCode::External;  // Command
    int functionKey = 0;  // ExternalCommand: 2..9
    int shift = 0;        // ExternalCommand: FunctionKeyShift
    int ctrlKey = 0;      // CtrlText: 1..26
    bool operator==(const KeyAction&) const = default;
};

// How the main loop takes a key in an input mode (0 normal, 7 speed search,
// 2, 3 and 99 long operations, others busy) with the panels shown or hidden,
// under the configured function-key and Ctrl-key tables. typed is the character
// the key typed (Input::CharOf; 0 for none): one beyond ASCII is typed text
// whatever key its CP437 byte is also the code of.
KeyAction ResolveKey(uint8_t key, uint8_t inputMode, bool panelsShown, const ConfigRecord& config,
                     char32_t typed = 0);

}  // namespace wyn
