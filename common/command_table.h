// The numbered commands of WynFM: the codes the key tables, the pull-down menu
// and SetupWyn's function-key editor share, with the description SetupWyn
// lists for each. One row per code; WynFM adds the function that runs each code
// in its own table (fm/wynfm_command_table.cpp), so SetupWyn can use this one
// without the file manager.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

struct CommandRow {
    CommandCode code;
    std::string_view description;  // as SetupWyn lists it
    bool needsPanels;              // does nothing while the panel window is hidden
};

// Row n describes code n.
inline constexpr std::array<CommandRow, kCommandCount> kCommandTable = {{
    {CommandCode::External, "<External Command>", false},
    {CommandCode::LeftDrive, "Left Panel Drive Change", true},
    {CommandCode::RightDrive, "Right Panel Drive Change", true},
    {CommandCode::CurrentDrive, "Current Panel Drive Change", true},
    {CommandCode::View, "View the hilighted file", true},
    {CommandCode::Edit, "Edit the hilighted file", true},
    {CommandCode::Copy, "Copy File(s)", true},
    {CommandCode::Rename, "Rename File(s)", true},
    {CommandCode::MakeDir, "Make a Directory", true},
    {CommandCode::Delete, "Delete File(s)", true},
    {CommandCode::TreeCd, "Tree Change Directory", false},
    {CommandCode::Print, "Print File(s)", true},
    {CommandCode::Describe, "Describe File(s)", true},
    {CommandCode::CopyDir, "Copy a Directory", true},
    {CommandCode::Unassigned14, kUnknownFunction, false},
    {CommandCode::Compare, "Compare Panels", true},
    {CommandCode::TreeSize, "Tree Size Determination", true},
    {CommandCode::PruneGraft, "Prune/Graft Subdirectories", true},
    {CommandCode::SortKey, "Sort key selection", true},
    {CommandCode::QuickView, "QuickView files", true},
    {CommandCode::EditNew, "Edit a new file", true},
    {CommandCode::History, "Command history display", false},
    {CommandCode::FileTime, "Change file time(s)", true},
    {CommandCode::WildSelect, "Select files via wildcards", true},
    {CommandCode::RescanTree, "Rescan the directory tree", false},
    {CommandCode::CopyTree, "Copy a subdirectory", true},
    {CommandCode::Attributes, "Change file attribute(s)", true},
    {CommandCode::DeleteTree, "Delete a subdirectory tree", true},
    {CommandCode::LineMode, "Toggle 43/50 line mode", false},
    {CommandCode::Find, "Find file(s)", true},
    {CommandCode::Filter, "Filter displayed files by wildcard", true},
    {CommandCode::ToggleSelect, "Select/Deselect the hilighted file", true},
    {CommandCode::Unassigned32, kUnknownFunction, false},
    {CommandCode::Quit, "Quit WynFM", false},
    {CommandCode::DiskCopier, "Run Kestral's Single Pass Disk Copier", false},
    {CommandCode::Formatter, "Run Kestral's Floppy Diskette Formatter", false},
    {CommandCode::SysInfo, "Run Kestral System Information", false},
    {CommandCode::EditExtensions, "Edit the Extension File", false},
    {CommandCode::ClearLine, "Clear the DOS command line", false},
    {CommandCode::PanelSize, "Changes the size of the file panel window", true},
    {CommandCode::PanelsOnOff, "Toggles the display panel on or off", false},
    {CommandCode::Reread, "Re-reads the current directory", true},
    {CommandCode::Swap, "Swaps the two file panels", true},
    {CommandCode::InfoToggle, "Toggle the right panel between file and info", true},
    {CommandCode::ScreenSaver, "Turns on the screen saver", false},
    {CommandCode::About, "Displays the Wyn Information Window", false},
    {CommandCode::Setup, "Run the Wyn Configuration Program", false},
    {CommandCode::Switch, "Change the currently active file panels", true},
    {CommandCode::RecallNext, "Recall the next saved DOS command", false},
    {CommandCode::RecallPrevious, "Recall the previous saved DOS command", false},
    {CommandCode::EnterDir, "Change directories to the hilighted directory", true},
    {CommandCode::ParentDir, "Change directories to the parent directory", true},
    {CommandCode::RootDir, "Change to the Root directory", true},
    {CommandCode::InsertName, "Insert the hilighted file into the DOS command line", true},
    {CommandCode::EditDirInfo, "Edit the \"dirinfo\" file for the current directory", true},
    {CommandCode::LeftSort, "Select the left panel's sort key", true},
    {CommandCode::LeftFilter, "Select the left panel's file filter", true},
    {CommandCode::RightSort, "Select the right panel's sort key", true},
    {CommandCode::RightInfo, "Make the right panel an information display", true},
    {CommandCode::RightFilter, "Select the right panel's file filter", true},
    {CommandCode::RightFiles, "Make the right panel a directory listing", true},
    {CommandCode::HelpIndex, "Invoke the help system and display a topic index", false},
    {CommandCode::HelpLast, "Invoke the help system and display the last topic", false},
    {CommandCode::HelpGeneral, "Invoke the help system and display general help", false},
    {CommandCode::RightQuickView, "Set the Right panel to a QuickView panel", true},
    {CommandCode::LeftQuickView, "Set the Left panel to a QuickView panel", true},
    {CommandCode::LeftInfo, "Set the Left panel to an Info panel", true},
    {CommandCode::LeftFiles, "Set the Left panel to a directory listing", true},
    {CommandCode::LeftBrief, "Set the Left panel to a brief directory listing", true},
    {CommandCode::LeftArchive, "Set the Left panel to a compressed file listing", true},
    {CommandCode::RightBrief, "Set the Right panel to a brief directory listing", true},
    {CommandCode::Encrypt, "Encrypt (scramble) the contents of a file", false},
    {CommandCode::Decrypt, "Decrypt (unscramble) an encrypted (scrambled) file", false},
}};

constexpr bool TableInCodeOrder() {
    for (size_t i = 0; i < kCommandCount; ++i)
        if (static_cast<size_t>(kCommandTable[i].code) != i) return false;
    return true;
}
static_assert(TableInCodeOrder(), "one row per command code, in code order");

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

}  // namespace wyn
