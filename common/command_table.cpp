/*
 * Gives each command code its description and whether it needs the panels, and turns a key code in
 * the current input mode into an action. ResolveKey tries fixed help keys first, then four
 * eight-key ranges looked up in the configuration's function-key table, then fixed navigation and
 * editing keys, then Ctrl keys from the configuration's Ctrl table; any other key goes to the
 * command line editor. Whether the panels are shown changes what the arrow, page and speed-search
 * keys do.
 */
#include "common/command_table.h"

#include <array>

#include "common/config/config_record.h"

namespace wyn {

namespace {

constexpr std::string_view kUnknown = "<Unknown Function>";

// Entry n is the description of code n; the unassigned codes 14 and 32 hold kUnknown.
constexpr std::array<std::string_view, kLastCommandCode + 1> kDescriptions = {
    "<External Command>",
    "Left Panel Drive Change",
    "Right Panel Drive Change",
    "Current Panel Drive Change",
    "View the hilighted file",
    "Edit the hilighted file",
    "Copy File(s)",
    "Rename File(s)",
    "Make a Directory",
    "Delete File(s)",
    "Tree Change Directory",
    "Print File(s)",
    "Describe File(s)",
    "Copy a Directory",
    kUnknown,  // 14
    "Compare Panels",
    "Tree Size Determination",
    "Prune/Graft Subdirectories",
    "Sort key selection",
    "QuickView files",
    "Edit a new file",
    "Command history display",
    "Change file time(s)",
    "Select files via wildcards",
    "Rescan the directory tree",
    "Copy a subdirectory",
    "Change file attribute(s)",
    "Delete a subdirectory tree",
    "Toggle 43/50 line mode",
    "Find file(s)",
    "Filter displayed files by wildcard",
    "Select/Deselect the hilighted file",
    kUnknown,  // 32
    "Quit WynFM",
    "Run Kestral's Single Pass Disk Copier",
    "Run Kestral's Floppy Diskette Formatter",
    "Run Kestral System Information",
    "Edit the Extension File",
    "Clear the DOS command line",
    "Changes the size of the file panel window",
    "Toggles the display panel on or off",
    "Re-reads the current directory",
    "Swaps the two file panels",
    "Toggle the right panel between file and info",
    "Turns on the screen saver",
    "Displays the Wyn Information Window",
    "Run the Wyn Configuration Program",
    "Change the currently active file panels",
    "Recall the next saved DOS command",
    "Recall the previous saved DOS command",
    "Change directories to the hilighted directory",
    "Change directories to the parent directory",
    "Change to the Root directory",
    "Insert the hilighted file into the DOS command line",
    "Edit the \"dirinfo\" file for the current directory",
    "Select the left panel's sort key",
    "Select the left panel's file filter",
    "Select the right panel's sort key",
    "Make the right panel an information display",
    "Select the right panel's file filter",
    "Make the right panel a directory listing",
    "Invoke the help system and display a topic index",
    "Invoke the help system and display the last topic",
    "Invoke the help system and display general help",
    "Set the Right panel to a QuickView panel",
    "Set the Left panel to a QuickView panel",
    "Set the Left panel to an Info panel",
    "Set the Left panel to a directory listing",
    "Set the Left panel to a brief directory listing",
    "Set the Left panel to a compressed file listing",
    "Set the Right panel to a brief directory listing",
    "Encrypt (scramble) the contents of a file",
    "Decrypt (unscramble) an encrypted (scrambled) file",
};

}  // namespace

std::string_view CommandDescription(int code) {
    // Out-of-range codes get kUnknown instead of indexing past the array.
    if (code < 0 || code > kLastCommandCode) return kUnknown;
    return kDescriptions[static_cast<size_t>(code)];
}

bool IsAssignedCommand(int code) { return code >= 1 && code <= kLastCommandCode && code != 14 && code != 32; }

// Codes outside these ranges, such as 10, 21 and 24, still run while the panel window is hidden.
bool CommandNeedsPanels(int code) {
    if (code >= 1 && code <= 9) return true;
    if (code >= 11 && code <= 13) return true;
    if (code >= 15 && code <= 20) return true;
    if (code == 22 || code == 23) return true;
    if (code >= 25 && code <= 27) return true;
    if (code >= 29 && code <= 31) return true;
    if (code == 39 || (code >= 41 && code <= 43) || code == 47) return true;
    if (code >= 50 && code <= 60) return true;
    return code >= 64 && code <= 70;
}

namespace {

// Alt-letters and Alt-digits: the keys that start a speed search.
bool IsAltLetterOrDigit(uint8_t k) {
    return (k >= 248) || k == 134 || k == 135 || (k >= 144 && k <= 153) || (k >= 158 && k <= 166) ||
           (k >= 172 && k <= 178);
}

// Only kind and command are set; the key number, shift and Ctrl key fields stay 0.
KeyAction Do(KeyActionKind kind, int command = 0) { return KeyAction{kind, command, 0, 0, 0}; }

}  // namespace

KeyAction ResolveKey(uint8_t key, uint8_t inputMode, bool panelsShown, const ConfigRecord& config) {
    if (inputMode == 7) return Do(KeyActionKind::SpeedSearch);
    // In modes 2, 3 and 99 only key 27 does anything, and it aborts; any other nonzero mode
    // ignores every key.
    if (inputMode == 2 || inputMode == 3 || inputMode == 99)
        return key == 27 ? Do(KeyActionKind::Abort) : Do(KeyActionKind::Ignore);
    if (inputMode != 0) return Do(KeyActionKind::Ignore);
    // Only the tests see upper case; a typed letter reaches the editor as it was.
    const uint8_t k = key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
    if (k == 187 || k == 212) return Do(KeyActionKind::Command, cmd::kHelpGeneral);
    if (k == 232) return Do(KeyActionKind::Command, cmd::kHelpLast);
    if (k == 222) return Do(KeyActionKind::Command, cmd::kHelpIndex);
    struct Range {
        uint8_t first;
        int shift;
    };
    // Four ranges of eight consecutive codes, one per shift state; a key's offset in its range
    // plus 2 is the number passed to FunctionKey, so k = 190 in the range from 188 gives 4.
    for (const Range r : {Range{188, kKeyAlone}, Range{223, kKeyWithCtrl}, Range{233, kKeyWithAlt},
                          Range{213, kKeyWithShift}}) {
        if (k < r.first || k >= r.first + 8) continue;
        const int number = k - r.first + 2;
        const FunctionKeyEntry* e = config.FunctionKey(number, r.shift);
        if (!e || e->label.empty()) return Do(KeyActionKind::Ignore);  // no label: unassigned
        if (e->command != 0) return Do(KeyActionKind::Command, e->command);
        // An entry with a label but command 0 runs its external command, identified by key number
        // and shift.
        return KeyAction{KeyActionKind::ExternalCommand, 0, number, r.shift, 0};
    }
    if (k == 196 || k == 221 || k == 241 || k == 231) return Do(KeyActionKind::Menu);
    // With panels shown these move the cursor; hidden, they recall saved commands.
    if (k == 208) return panelsShown ? Do(KeyActionKind::CursorDown) : Do(KeyActionKind::Command, cmd::kRecallNext);
    if (k == 200) return panelsShown ? Do(KeyActionKind::CursorUp) : Do(KeyActionKind::Command, cmd::kRecallPrevious);
    // Paging, Home and End only act on the panels, so they are ignored while the panels are
    // hidden.
    if (k == 209 || k == 201 || k == 199 || k == 207) {
        if (!panelsShown) return Do(KeyActionKind::Ignore);
        if (k == 209) return Do(KeyActionKind::PageDown);
        if (k == 201) return Do(KeyActionKind::PageUp);
        return Do(k == 199 ? KeyActionKind::CursorHome : KeyActionKind::CursorEnd);
    }
    if (k == 246) return Do(KeyActionKind::Command, cmd::kEnterDir);
    if (k == 138) return Do(KeyActionKind::Command, cmd::kParentDir);
    if (k == 28) return Do(KeyActionKind::Command, cmd::kRootDir);
    if (k == 210) return Do(KeyActionKind::Command, cmd::kToggleSelect);
    if (k == 27) return Do(KeyActionKind::Command, cmd::kClearLine);
    if (k == 13) return Do(KeyActionKind::Run);
    if (k == 8) return Do(KeyActionKind::Edit);
    // Codes 8 and 13 in this range were handled above. A negative configured command ignores the
    // key, a positive one runs, and 0 carries the key itself in the action's last field.
    if (k >= 1 && k <= 26) {
        const CtrlKeyEntry* e = config.CtrlKey(k);
        if (!e || e->command < 0) return Do(KeyActionKind::Ignore);
        if (e->command > 0) return Do(KeyActionKind::Command, e->command);
        return KeyAction{KeyActionKind::CtrlText, 0, 0, 0, k};
    }
    // Speed search works only while the panels are shown.
    if (IsAltLetterOrDigit(k)) return panelsShown ? Do(KeyActionKind::SpeedSearch) : Do(KeyActionKind::Ignore);
    // Every remaining key is typed into the command line.
    return Do(KeyActionKind::Edit);
}

}  // namespace wyn
