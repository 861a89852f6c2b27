// The numbered commands of WynFM: the codes the key tables, the pull-down menu
// and SetupWyn's function-key editor share, with the description SetupWyn
// lists for each. Self-contained so SetupWyn can use it without the file manager.
#pragma once

#include <cstdint>
#include <string_view>

namespace wyn {

// 0 is an external command; 1..72 are the built-in ones (14 and 32 unassigned).
constexpr int kLastCommandCode = 72;

// Command codes that have a name in the code.
namespace cmd {
constexpr int kExternal = 0, kLeftDrive = 1, kRightDrive = 2, kCurrentDrive = 3, kView = 4, kEdit = 5, kCopy = 6,
              kRename = 7, kMakeDir = 8, kDelete = 9, kTreeCd = 10, kPrint = 11, kDescribe = 12, kCopyDir = 13,
              kCompare = 15, kTreeSize = 16, kPruneGraft = 17, kSortKey = 18, kQuickView = 19, kEditNew = 20,
              kHistory = 21, kFileTime = 22, kWildSelect = 23, kRescanTree = 24, kCopyTree = 25, kAttributes = 26,
              kDeleteTree = 27, kLineMode = 28, kFind = 29, kFilter = 30, kToggleSelect = 31, kQuit = 33,
              kDiskCopier = 34, kFormatter = 35, kSysInfo = 36, kEditExtensions = 37, kClearLine = 38,
              kPanelSize = 39, kPanelsOnOff = 40, kReread = 41, kSwap = 42, kInfoToggle = 43, kScreenSaver = 44,
              kAbout = 45, kSetup = 46, kSwitch = 47, kRecallNext = 48, kRecallPrevious = 49, kEnterDir = 50,
              kParentDir = 51, kRootDir = 52, kInsertName = 53, kEditDirInfo = 54, kLeftSort = 55,
              kLeftFilter = 56, kRightSort = 57, kRightInfo = 58, kRightFilter = 59, kRightFiles = 60,
              kHelpIndex = 61, kHelpLast = 62, kHelpGeneral = 63, kRightQuickView = 64, kLeftQuickView = 65,
              kLeftInfo = 66, kLeftFiles = 67, kLeftBrief = 68, kLeftArchive = 69, kRightBrief = 70,
              kEncrypt = 71, kDecrypt = 72;
}  // namespace cmd

// The description SetupWyn shows for a code: "<External Command>" for 0,
// "<Unknown Function>" for 14, 32 and any code outside 0..72.
std::string_view CommandDescription(int code);

// Whether the code names a built-in command (1..72 except 14 and 32).
bool IsAssignedCommand(int code);

// Commands that do nothing while the panel window is hidden.
bool CommandNeedsPanels(int code);

struct ConfigRecord;

// What one key code does in the main loop.
enum class KeyActionKind : uint8_t {
    Ignore,
    Command,          // ExecuteCommand(command)
    ExternalCommand,  // the function key's external command template (functionKey, shift)
    CtrlText,         // the Ctrl key's command text (ctrlKey) goes on the command line and runs
    Menu,             // the pull-down menu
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
    int command = 0;      // Command
    int functionKey = 0;  // ExternalCommand: 2..9
    int shift = 0;        // ExternalCommand: FunctionKeyShift
    int ctrlKey = 0;      // CtrlText: 1..26
    bool operator==(const KeyAction&) const = default;
};

// How the main loop takes a key in an input mode (0 normal, 7 speed search,
// 2, 3 and 99 long operations, others busy) with the panels shown or hidden,
// under the configured function-key and Ctrl-key tables.
KeyAction ResolveKey(uint8_t key, uint8_t inputMode, bool panelsShown, const ConfigRecord& config);

}  // namespace wyn
