// The numbered commands of WynFM: the codes the key tables, the pull-down menu
// and SetupWyn's function-key editor share, with all that is said of each: its
// description in SetupWyn, its default keys, its menu item and its help topic.
// One row per code; WynFM adds the function that runs each code in its own
// table (fm/wynfm_command_table.cpp), so SetupWyn and the menu generator can use
// this one without the file manager.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/default_keys.h"

namespace wyn {

// 0 is an external command; 1..72 are the built-in ones (14 and 32 unassigned).
enum class CommandCode : uint8_t {
    External = 0,
    LeftDrive = 1,
    RightDrive = 2,
    CurrentDrive = 3,
    View = 4,
    Edit = 5,
    Copy = 6,
    Rename = 7,
    MakeDir = 8,
    Delete = 9,
    TreeCd = 10,
    Print = 11,
    Describe = 12,
    CopyDir = 13,
    Unassigned14 = 14,
    Compare = 15,
    TreeSize = 16,
    PruneGraft = 17,
    SortKey = 18,
    QuickView = 19,
    EditNew = 20,
    History = 21,
    FileTime = 22,
    WildSelect = 23,
    RescanTree = 24,
    CopyTree = 25,
    Attributes = 26,
    DeleteTree = 27,
    LineMode = 28,
    Find = 29,
    Filter = 30,
    ToggleSelect = 31,
    Unassigned32 = 32,
    Quit = 33,
    DiskCopier = 34,
    Formatter = 35,
    SysInfo = 36,
    EditExtensions = 37,
    ClearLine = 38,
    PanelSize = 39,
    PanelsOnOff = 40,
    Reread = 41,
    Swap = 42,
    InfoToggle = 43,
    ScreenSaver = 44,
    About = 45,
    Setup = 46,
    Switch = 47,
    RecallNext = 48,
    RecallPrevious = 49,
    EnterDir = 50,
    ParentDir = 51,
    RootDir = 52,
    InsertName = 53,
    EditDirInfo = 54,
    LeftSort = 55,
    LeftFilter = 56,
    RightSort = 57,
    RightInfo = 58,
    RightFilter = 59,
    RightFiles = 60,
    HelpIndex = 61,
    HelpLast = 62,
    HelpGeneral = 63,
    RightQuickView = 64,
    LeftQuickView = 65,
    LeftInfo = 66,
    LeftFiles = 67,
    LeftBrief = 68,
    LeftArchive = 69,
    RightBrief = 70,
    Encrypt = 71,
    Decrypt = 72,
};

constexpr int kLastCommandCode = 72;
constexpr size_t kCommandCount = kLastCommandCode + 1;

constexpr std::string_view kUnknownFunction = "<Unknown Function>";

// Everything the programs know of one command besides what runs it: a new
// command is one row here and its function in WynFM's table. The menu source
// names commands by their name and takes text, key hint and help row from
// here; the defaults of the key tables are the keys listed here; F1 in the
// command's dialogs shows its help topic.
struct CommandRow {
    CommandCode code;
    std::string_view name;         // the code's name, as the menu source writes it
    std::string_view description;  // as SetupWyn lists it
    bool needsPanels;              // does nothing while the panel window is hidden
    std::string_view keys;         // default keys, blank-separated (default_keys.h); the first is the menu's hint
    std::string_view keyLabel;     // the function-key bar's label, where a function key is among the keys
    std::string_view menuText;     // the pull-down menu item, "~" before its hot character; empty: not in the menu
    std::string_view menuHelp;     // the menu's help row for the item
    int helpTopic;                 // topic of WYNFM.HLP about the command; 0: none
};

// Row n describes code n.
inline constexpr std::array<CommandRow, kCommandCount> kCommandTable = {{
    {CommandCode::External, "External", "<External Command>", false, "", "", "", "", 0},
    {CommandCode::LeftDrive, "LeftDrive", "Left Panel Drive Change", true, "Alt-F2", "LDrive", "~Drive...", "Choose the drive of the left panel", 210},
    {CommandCode::RightDrive, "RightDrive", "Right Panel Drive Change", true, "Shift-F2 Alt-F3", "RDrive", "~Drive...", "Choose the drive of the right panel", 210},
    {CommandCode::CurrentDrive, "CurrentDrive", "Current Panel Drive Change", true, "F2", "Drive", "~Drive...", "Choose the drive of the active panel", 210},
    {CommandCode::View, "View", "View the hilighted file", true, "F3", "View", "~View", "View the highlighted file", 100},
    {CommandCode::Edit, "Edit", "Edit the hilighted file", true, "F4", "Edit", "~Edit", "Edit the highlighted file", 110},
    {CommandCode::Copy, "Copy", "Copy File(s)", true, "F5", "Copy", "~Copy...", "Copy the selected files, or the highlighted one", 500},
    {CommandCode::Rename, "Rename", "Rename File(s)", true, "F6", "Rename", "~Rename or move...", "Rename or move the selected files, or the highlighted one", 500},
    {CommandCode::MakeDir, "MakeDir", "Make a Directory", true, "F7", "MkDir", "~Make directory...", "Make a new directory", 203},
    {CommandCode::Delete, "Delete", "Delete File(s)", true, "F8", "Delete", "~Delete...", "Delete the selected files, or the highlighted one", 190},
    {CommandCode::TreeCd, "TreeCd", "Tree Change Directory", false, "F9", "TreeCD", "~Tree change directory...", "Choose a directory from the directory tree", 0},
    {CommandCode::Print, "Print", "Print File(s)", true, "Shift-F3", "Print", "~Print...", "Print the selected files, or the highlighted one", 430},
    {CommandCode::Describe, "Describe", "Describe File(s)", true, "Shift-F4", "Describe", "Descri~be...", "Give the files a description", 600},
    {CommandCode::CopyDir, "CopyDir", "Copy a Directory", true, "Shift-F5", "Dir Copy", "~Copy a directory...", "Copy the files of a directory", 520},
    {CommandCode::Unassigned14, "Unassigned14", kUnknownFunction, false, "", "", "", "", 0},
    {CommandCode::Compare, "Compare", "Compare Panels", true, "Ctrl-F7", "Compare", "C~ompare panels", "Select the files that differ between the two panels", 0},
    {CommandCode::TreeSize, "TreeSize", "Tree Size Determination", true, "Shift-F9", "Size", "Tree si~ze", "Add up the files of the highlighted directory and below", 0},
    {CommandCode::PruneGraft, "PruneGraft", "Prune/Graft Subdirectories", true, "Ctrl-F5", "MoveDir", "~Prune and graft...", "Move a directory with everything below it", 530},
    {CommandCode::SortKey, "SortKey", "Sort key selection", true, "Ctrl-F2", "Sort", "", "", 605},
    {CommandCode::QuickView, "QuickView", "QuickView files", true, "Ctrl-F3", "QView", "~QuickView", "Show the highlighted file in the other panel, or stop", 0},
    {CommandCode::EditNew, "EditNew", "Edit a new file", true, "Ctrl-F4", "Edit New", "Edit a ~new file...", "Create a new file and edit it", 120},
    {CommandCode::History, "History", "Command history display", false, "Shift-F8", "History", "Command ~history...", "Choose a DOS command typed before", 0},
    {CommandCode::FileTime, "FileTime", "Change file time(s)", true, "Ctrl-F6", "Time", "Ti~me stamp...", "Change the date and time of the files", 410},
    {CommandCode::WildSelect, "WildSelect", "Select files via wildcards", true, "Ctrl-F8", "WildSel", "Select by ~wildcard...", "Select or deselect the files that match a wildcard", 420},
    {CommandCode::RescanTree, "RescanTree", "Rescan the directory tree", false, "Ctrl-F9", "Rescan", "~Rescan the tree...", "Read the directory tree afresh and choose a directory", 0},
    {CommandCode::CopyTree, "CopyTree", "Copy a subdirectory", true, "Alt-F5", "TreeCopy", "Copy a ~subdirectory tree...", "Copy a directory with everything below it", 510},
    {CommandCode::Attributes, "Attributes", "Change file attribute(s)", true, "Alt-F6", "Attrib", "~Attributes...", "Change the attributes of the files", 400},
    {CommandCode::DeleteTree, "DeleteTree", "Delete a subdirectory tree", true, "Alt-F8", "DelTree", "De~lete a tree...", "Delete a directory with everything below it", 190},
    {CommandCode::LineMode, "LineMode", "Toggle 43/50 line mode", false, "Alt-F9", "EGA/VGA", "~43/50 lines", "Switch between 25 lines and 43 or 50 lines", 0},
    {CommandCode::Find, "Find", "Find file(s)", true, "Alt-F7", "Find", "~Find files...", "Search the drive for files", 0},
    {CommandCode::Filter, "Filter", "Filter displayed files by wildcard", true, "Alt-F4", "Filter", "~Filter...", "Show only the active panel's files that match a wildcard", 420},
    {CommandCode::ToggleSelect, "ToggleSelect", "Select/Deselect the hilighted file", true, "Ins", "", "~Select or deselect", "Select the highlighted file, or deselect it", 0},
    {CommandCode::Unassigned32, "Unassigned32", kUnknownFunction, false, "", "", "", "", 0},
    {CommandCode::Quit, "Quit", "Quit WynFM", false, "Ctrl-Q", "", "~Quit WynFM", "Leave the file manager", 0},
    {CommandCode::DiskCopier, "DiskCopier", "Run Kestral's Single Pass Disk Copier", false, "", "", "~Disk copier", "Run the single pass disk copier", 0},
    {CommandCode::Formatter, "Formatter", "Run Kestral's Floppy Diskette Formatter", false, "", "", "~Format a diskette", "Run the floppy diskette formatter", 0},
    {CommandCode::SysInfo, "SysInfo", "Run Kestral System Information", false, "", "", "S~ystem information", "Run the system information program", 0},
    {CommandCode::EditExtensions, "EditExtensions", "Edit the Extension File", false, "", "", "~Edit extension file...", "Edit the commands run for file extensions", 0},
    {CommandCode::ClearLine, "ClearLine", "Clear the DOS command line", false, "Esc", "", "~Clear command line", "Clear the DOS command line", 0},
    {CommandCode::PanelSize, "PanelSize", "Changes the size of the file panel window", true, "Ctrl-P", "", "Panel si~ze", "Change the height of the panels", 0},
    {CommandCode::PanelsOnOff, "PanelsOnOff", "Toggles the display panel on or off", false, "Ctrl-O", "", "~Panels on or off", "Hide the panels, or show them again", 0},
    {CommandCode::Reread, "Reread", "Re-reads the current directory", true, "Ctrl-R", "", "Re-rea~d directory", "Read the current directory again", 0},
    {CommandCode::Swap, "Swap", "Swaps the two file panels", true, "Ctrl-U", "", "S~wap panels", "Exchange the contents of the two panels", 0},
    {CommandCode::InfoToggle, "InfoToggle", "Toggle the right panel between file and info", true, "Ctrl-L", "", "~Info or files", "Turn the other panel into an Info panel or back", 0},
    {CommandCode::ScreenSaver, "ScreenSaver", "Turns on the screen saver", false, "Ctrl-S", "", "~Screen saver", "Start the screen saver now", 0},
    {CommandCode::About, "About", "Displays the Wyn Information Window", false, "", "", "~About WynFM", "The program's version and the multitasker found", 0},
    {CommandCode::Setup, "Setup", "Run the Wyn Configuration Program", false, "", "", "Configu~ration", "Run the configuration program", 0},
    {CommandCode::Switch, "Switch", "Change the currently active file panels", true, "Tab", "", "~Other panel active", "Make the other panel the active one", 0},
    {CommandCode::RecallNext, "RecallNext", "Recall the next saved DOS command", false, "Ctrl-X", "", "~Next command", "Recall the next DOS command", 0},
    {CommandCode::RecallPrevious, "RecallPrevious", "Recall the previous saved DOS command", false, "Ctrl-E", "", "~Previous command", "Recall the previous DOS command", 0},
    {CommandCode::EnterDir, "EnterDir", "Change directories to the hilighted directory", true, "Ctrl-PgDn", "", "~Enter directory", "Change to the highlighted directory", 0},
    {CommandCode::ParentDir, "ParentDir", "Change directories to the parent directory", true, "Ctrl-PgUp", "", "P~arent directory", "Change to the parent directory", 0},
    {CommandCode::RootDir, "RootDir", "Change to the Root directory", true, "Ctrl-\\", "", "R~oot directory", "Change to the root directory", 0},
    {CommandCode::InsertName, "InsertName", "Insert the hilighted file into the DOS command line", true, "Ctrl-J", "", "~Insert name", "Type the highlighted file's name into the command line", 0},
    {CommandCode::EditDirInfo, "EditDirInfo", "Edit the \"dirinfo\" file for the current directory", true, "", "", "Edit d~irinfo...", "Edit the information text of the directory (Info panel shown)", 0},
    {CommandCode::LeftSort, "LeftSort", "Select the left panel's sort key", true, "", "", "~Sort by...", "Choose the order of the left panel's files", 605},
    {CommandCode::LeftFilter, "LeftFilter", "Select the left panel's file filter", true, "", "", "~Filter...", "Show only the left panel's files that match a wildcard", 420},
    {CommandCode::RightSort, "RightSort", "Select the right panel's sort key", true, "", "", "~Sort by...", "Choose the order of the right panel's files", 605},
    {CommandCode::RightInfo, "RightInfo", "Make the right panel an information display", true, "", "", "~Info", "Drive and directory information", 0},
    {CommandCode::RightFilter, "RightFilter", "Select the right panel's file filter", true, "", "", "~Filter...", "Show only the right panel's files that match a wildcard", 420},
    {CommandCode::RightFiles, "RightFiles", "Make the right panel a directory listing", true, "", "", "~Full directory", "A directory listing of names and sizes", 0},
    {CommandCode::HelpIndex, "HelpIndex", "Invoke the help system and display a topic index", false, "Ctrl-F1", "", "~Topic index", "Choose a help topic from the index", 0},
    {CommandCode::HelpLast, "HelpLast", "Invoke the help system and display the last topic", false, "Alt-F1", "", "~Last topic", "Show the help topic shown last", 0},
    {CommandCode::HelpGeneral, "HelpGeneral", "Invoke the help system and display general help", false, "F1 Shift-F1", "", "~General help", "Show the general help", 1},
    {CommandCode::RightQuickView, "RightQuickView", "Set the Right panel to a QuickView panel", true, "", "", "~QuickView", "The beginning of the file highlighted in the left panel", 0},
    {CommandCode::LeftQuickView, "LeftQuickView", "Set the Left panel to a QuickView panel", true, "", "", "~QuickView", "The beginning of the file highlighted in the right panel", 0},
    {CommandCode::LeftInfo, "LeftInfo", "Set the Left panel to an Info panel", true, "", "", "~Info", "Drive and directory information", 0},
    {CommandCode::LeftFiles, "LeftFiles", "Set the Left panel to a directory listing", true, "", "", "~Full directory", "A directory listing of names and sizes", 0},
    {CommandCode::LeftBrief, "LeftBrief", "Set the Left panel to a brief directory listing", true, "", "", "~Brief directory", "A directory listing of names in two columns", 0},
    {CommandCode::LeftArchive, "LeftArchive", "Set the Left panel to a compressed file listing", true, "", "", "~Compressed file", "The contents of the highlighted archive (again: back to the directory)", 0},
    {CommandCode::RightBrief, "RightBrief", "Set the Right panel to a brief directory listing", true, "", "", "~Brief directory", "A directory listing of names in two columns", 0},
    {CommandCode::Encrypt, "Encrypt", "Encrypt (scramble) the contents of a file", false, "", "", "Encr~ypt...", "Scramble the contents of a file with a password", 750},
    {CommandCode::Decrypt, "Decrypt", "Decrypt (unscramble) an encrypted (scrambled) file", false, "", "", "Decryp~t...", "Unscramble a file scrambled with a password", 760},
}};

constexpr bool TableInCodeOrder() {
    for (size_t i = 0; i < kCommandCount; ++i)
        if (static_cast<size_t>(kCommandTable[i].code) != i) return false;
    return true;
}
static_assert(TableInCodeOrder(), "one row per command code, in code order");

// Every default key has a name the key tables know, and only a command that
// exists has one.
constexpr bool DefaultKeysNamed() {
    for (const CommandRow& row : kCommandTable) {
        for (size_t i = 0; !KeyNameAt(row.keys, i).empty(); ++i) {
            if (row.description == kUnknownFunction || row.code == CommandCode::External) return false;
            if (KeySlotOf(KeyNameAt(row.keys, i)).kind == KeySlotKind::Unknown) return false;
        }
    }
    return true;
}
static_assert(DefaultKeysNamed(), "a default key names F1..F9 with a shift, Ctrl plus a letter, or a fixed key");

// No key is bound to two commands, nor twice to one.
constexpr bool DefaultKeysDistinct() {
    for (size_t a = 0; a < kCommandCount; ++a)
        for (size_t i = 0; !KeyNameAt(kCommandTable[a].keys, i).empty(); ++i)
            for (size_t b = a; b < kCommandCount; ++b)
                for (size_t j = a == b ? i + 1 : 0; !KeyNameAt(kCommandTable[b].keys, j).empty(); ++j)
                    if (SameSlot(KeySlotOf(KeyNameAt(kCommandTable[a].keys, i)),
                                 KeySlotOf(KeyNameAt(kCommandTable[b].keys, j))))
                        return false;
    return true;
}
static_assert(DefaultKeysDistinct(), "one command per default key");

// A command on a function key has the bar's label for it (String[8]), and the
// label says nothing where no function key carries it.
constexpr bool FunctionKeysLabelled() {
    for (const CommandRow& row : kCommandTable) {
        bool onFunctionKey = false;
        for (size_t i = 0; !KeyNameAt(row.keys, i).empty(); ++i)
            onFunctionKey = onFunctionKey || KeySlotOf(KeyNameAt(row.keys, i)).kind == KeySlotKind::FunctionKey;
        if (onFunctionKey != !row.keyLabel.empty() || row.keyLabel.size() > 8) return false;
    }
    return true;
}
static_assert(FunctionKeysLabelled(), "a label of 1..8 characters exactly for the commands on a function key");

constexpr bool MenuItemsHelped() {
    for (const CommandRow& row : kCommandTable)
        if (row.menuText.empty() != row.menuHelp.empty()) return false;
    return true;
}
static_assert(MenuItemsHelped(), "a menu item has a help row");

// The code a stored byte or menu item names; nullopt outside 0..72.
constexpr std::optional<CommandCode> CommandFromNumber(int n) {
    if (n < 0 || n > kLastCommandCode) return std::nullopt;
    return static_cast<CommandCode>(n);
}
constexpr int CommandNumber(CommandCode c) { return static_cast<int>(c); }

// The description SetupWyn shows for a code: "<External Command>" for 0,
// "<Unknown Function>" for 14, 32 and any code outside 0..72.
constexpr std::string_view CommandDescription(int code) {
    const std::optional<CommandCode> c = CommandFromNumber(code);
    return c ? kCommandTable[static_cast<size_t>(*c)].description : kUnknownFunction;
}

// Whether the code names a built-in command (1..72 except 14 and 32).
constexpr bool IsAssignedCommand(int code) {
    return code >= 1 && code <= kLastCommandCode && CommandDescription(code) != kUnknownFunction;
}

// Commands that do nothing while the panel window is hidden.
constexpr bool CommandNeedsPanels(int code) {
    const std::optional<CommandCode> c = CommandFromNumber(code);
    return c && kCommandTable[static_cast<size_t>(*c)].needsPanels;
}

// The row of a code; codes outside 0..72 have none.
constexpr const CommandRow* CommandRowOf(int code) {
    const std::optional<CommandCode> c = CommandFromNumber(code);
    return c ? &kCommandTable[static_cast<size_t>(*c)] : nullptr;
}

// The key the menu shows beside a command: its first default key; empty for none.
constexpr std::string_view CommandKeyHint(CommandCode code) {
    return KeyNameAt(kCommandTable[static_cast<size_t>(code)].keys, 0);
}

constexpr int CommandHelpTopic(CommandCode code) { return kCommandTable[static_cast<size_t>(code)].helpTopic; }

// The command a fixed key (default_keys.h) runs; nullopt for any other key.
constexpr std::optional<CommandCode> CommandOfFixedKey(uint8_t keyCode) {
    for (const CommandRow& row : kCommandTable)
        for (size_t i = 0; !KeyNameAt(row.keys, i).empty(); ++i) {
            const KeySlot slot = KeySlotOf(KeyNameAt(row.keys, i));
            if (slot.kind == KeySlotKind::Fixed && slot.code == keyCode) return row.code;
        }
    return std::nullopt;
}

}  // namespace wyn
