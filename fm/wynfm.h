// WynFM: start-up, the main loop and quitting, and the state every command
// works on. Commands (wynfm_commands.cpp), the panel operations (wynfm_panel_ops.cpp) and
// the command line (wynfm_command_line.cpp) are members so they share this state
// without globals.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_table.h"
#include "common/ui/clock_text.h"
#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "common/environment_detect.h"
#include "common/config/session_record.h"
#include "common/ui/shift_watch.h"
#include "fm/command_line_editor.h"
#include "fm/operation_support/op_result.h"
#include "fm/panels/panel.h"
#include "fm/panels/panel_draw.h"
#include "fm/panels/saved_panel_state.h"
#include "fm/shell/associations.h"
#include "fm/shell/run_window.h"
#include "fm/speed_search.h"
#include "kit/help.h"
#include "kit/input.h"
#include "kit/menu_model.h"
#include "platform/host.h"
#include "platform/proc/mirrored_run.h"
#include "platform/proc/session_file.h"

namespace wyn {

class Dos;
class ExtendedMemory;
class MountPrompts;
class SshfsMounts;
class Window;
class OpUi;
struct OpContext;

// What WynFM runs on; built once by main (or by a test with headless parts).
struct WynFmServices {
    Host& host;
    Dos& dos;
    ExtendedMemory& xms;
    // The host directory of the program; its data files are there or in ../share/wyn.
    std::string programHostDir;
    // Lines for the console before the screen is taken or after it is given back (CP437).
    std::function<void(std::string_view)> consoleOut;
};

class WynFm {
public:
    explicit WynFm(WynFmServices services);
    ~WynFm();
    WynFm(const WynFm&) = delete;
    WynFm& operator=(const WynFm&) = delete;

    // Remote drives are mounted by mounts (not owned), asking on this program's screen.
    void UseRemoteMounts(SshfsMounts* mounts) { mounts_ = mounts; }
    // Start-up. nullopt: go on into the main loop; otherwise the exit code to end with.
    std::optional<int> Start(const std::vector<std::string>& args);
    // The main loop until the user quits; returns the exit code.
    int Run();

    // --- commands (wynfm_commands.cpp) ---
    // The function that runs each code (wynfm_command_table.cpp); null for a code not built.
    using CommandFn = void (*)(WynFm&);
    void ExecuteCommand(CommandCode code);
    // A code as the key tables and the menu store it; numbers outside the table do nothing.
    void ExecuteCommand(int number);
    // The commands WynFM does not run yet (their keys and menu items do nothing).
    static std::vector<CommandCode> CommandsNotBuilt();
    void DispatchKey(uint8_t key);
    void HandleMouseEvent(uint8_t code);

    // --- state for tests ---
    Panel& Active() { return panels_[0]; }
    Panel& Other() { return panels_[1]; }
    Panel& LeftPanel() { return panels_[0].isLeft ? panels_[0] : panels_[1]; }
    Panel& RightPanel() { return panels_[0].isLeft ? panels_[1] : panels_[0]; }
    const ConfigRecord& Config() const { return config_; }
    const ColourTable& Colours() const { return colours_; }
    ConfigRecord& MutableConfig() { return config_; }
    const SessionRecord& Session() const { return session_; }
    const std::string& CommandLineText() const { return commandLine_.Text(); }
    bool QuitRequested() const { return quit_; }
    bool LauncherMode() const { return launcherMode_; }
    int WindowBottom() const { return bottom_; }
    Dialogs& GetDialogs() { return dialogs_; }
    Input& GetInput() { return input_; }

    // --- running programs (wynfm_run_program.cpp) ---
    // A DOS command with the terminal handed over: through the interpreter, or a
    // program path and its tail. 0 when the child ran, else the DOS code of the
    // failed start (the child's own exit code is not part of it).
    // With onOutput, what the child writes is handed to it as well; with finalHostDir,
    // an interpreter run reports there the host directory it ended in.
    DosCode RunProgram(const std::string& command, bool viaInterpreter, const OutputSink& onOutput = {},
                       std::optional<std::string>* finalHostDir = nullptr);
    // The same with the child's output painted into the window (1-based,
    // inclusive) in attr; a window that does not fit the screen runs nothing.
    WindowRun RunInWindow(const std::string& command, bool viaInterpreter, int x1, int y1, int x2, int y2,
                          uint8_t attr);
    // A variable of WynFM's own environment ('' when absent; "=" names WynFM's own file).
    std::string GetEnvValue(std::string_view name) const;
    // True once a command was left to the launcher: Run then ends with the running flag kept.
    bool HandedOff() const { return handedOff_; }

    // --- long operations, speed search and the command line (commands, speed search, command line) ---
    // The input mode of the session: 0 normal, 7 speed search, 2/3/99 during long operations.
    void SetInputMode(uint8_t mode) { session_.inputMode = mode; }
    // Set by Esc while a long operation runs; the operation clears it when it starts.
    bool AbortRequested() const { return abortRequested_; }
    void ClearAbortRequest() { abortRequested_ = false; }
    size_t CommandCursor() const { return commandLine_.Cursor(); }
    size_t CommandFirstVisible() const { return commandLine_.FirstVisible(); }
    void SetCommandLine(std::string text, size_t cursor) { commandLine_.Set(std::move(text), cursor); }
    // Stores a command that was run (called for every command run).
    void AddToHistory(const std::string& command) { wyn::AddToHistory(session_, command); }

private:
    // Start-up pieces (wynfm.cpp).
    void InitialisePanels();
    void LoadConfiguration();
    void OpenHelp();
    // False when the menu cannot be loaded; cause (when given) then says why.
    bool LoadMenu(std::string* cause = nullptr);
    void StoreSession();
    void RestorePanelsFromSession();

    // Idle tasks and the main loop (wynfm.cpp).
    void ClockTask();
    void ShiftWatcher();
    void Quit();
    // At a normal end: the active panel's directory to the file WYNLASTDIR names, if any.
    void LeaveLastDirectory();

    // Panel operations (wynfm_panel_ops.cpp).
    void LayoutPanels();
    void ClosePanelWindow();
    void DrawPanels();
    void DrawOnePanel(Panel& p);
    void ReadPanel(Panel& p);
    void RereadPanels();
    void ShowCursor();
    void HideCursor();
    void RedrawActive();
    void SwitchPanels();
    void SwapPanels();
    void EnterDirectory();
    void ParentDirectory();
    void RootDirectory();
    void LocateEntry(std::string_view name);
    void SetPanelMode(Panel& p, uint8_t mode);
    // For long reads: true once the user has pressed Esc.
    std::function<bool()> EscPoll();
    void SavePanelState();
    void RestorePanelState();
    void SaveConfigNow();
    void ShowMessage(std::string_view text) { dialogs_.ShowMessage(text, true); }
    void DrawFunctionBar(uint8_t variant);
    PanelScreen Screen();

    // Command line (wynfm_command_line.cpp).
    void DrawPrompt();
    std::string PromptText();
    // typed: the character the key typed (0 for none); one beyond ASCII is only ever
    // inserted, never the key its code also names.
    void EditCommandLine(uint8_t key, char32_t typed = 0);
    // The line is full: the two-tone beep.
    void CommandLineFull();
    void RunCommandLine();
    // A command run in direct mode, with the tidying before and the rebuild after.
    void RunProgramText(const std::string& dosCommand);
    void RecallHistory(bool next);
    void InsertCurrentName();

    // Running programs (wynfm_run_program.cpp).
    void RunTypedCommand();
    // False, after a message, when the DOS current directory is gone: nothing may run there.
    bool CurrentDirectoryUsable();
    void RunEntry(const FileEntry& entry);
    bool HandOff(const std::string& command);
    void RunBuiltinDir(const std::string& command);
    void RebuildAfterRun();
    // The active panel goes to the DOS current directory a command left.
    void FollowCurrentDirectory();
    std::string ConfigFingerprint();
    void LoadAssociations();
    // "Edit the Extension File": the template when missing, the editor, the table read again.
    void EditExtensionFileCommand();
    void RestoreStateAfterRestart();

    // File operations (wynfm_ops.cpp): op runs over the operation context of
    // the program's state with the screen as its OpUi; what it returns is
    // applied here, the one place operations' re-reads and redraws happen.
    class ScreenOpUi;
    OpResult RunOperation(const std::function<OpResult(OpContext&)>& op);
    // Shows the message of a panel command or an operation, then re-reads and
    // redraws what it changed.
    void ApplyOpResult(const OpResult& result);
    // The context of the program's state over ui (the panels' reads look for Esc).
    OpContext Context(OpUi& ui);
    // The screen's dialogs for something that is no operation of its own (a remote
    // drive's login, asked whenever the drive is first used).
    std::unique_ptr<OpUi> MakeScreenUi();
    // Runs a step (a panel command) over the context with the screen as its
    // OpUi and returns its result unapplied.
    OpResult WithContext(const std::function<OpResult(OpContext&)>& step);
    // The same for a command on the active panel's entries: an open speed search ends first.
    OpResult RunPanelOperation(const std::function<OpResult(OpContext&)>& op);
    // A panel step that may read an archive whole (entering one): the reading
    // notice appears when it takes a while, and Esc stops it.
    OpResult WithArchiveReadingWindow(const std::function<OpResult(OpContext&)>& step);

    // Screen rows (wynfm_screen_size.cpp).
    void SetScreenRows(int rows);
    void FollowScreenSize();
    void FitScreenAtStart();

    // Screen saver (wynfm_saver.cpp).
    void ScreenSaverCommand();
    void RunConfiguredSaver();
    // The idle timer, run by the shift watcher: starts the saver when the user has been away long enough.
    void SaverTimer();

    // Menu and help.
    void OpenMenu();
    void ShowHelpTopic(int topic);

    static CommandFn CommandHandler(CommandCode code);

    // Commands (wynfm_commands.cpp): pieces shared by several codes.
    void SortKeyCommand();
    // Switches the Long names mode and remembers the choice for the next runs.
    void LongNamesCommand();
    void SetLongNames(bool on);
    void FilterCommand();
    void QuickViewCommand();
    void ToggleSelectCommand();
    void RightInfoCommand();
    void RightFilesCommand();
    void MakeSideActive(bool left);
    bool ConvertToFilePanel(Panel& p);
    void SetPanelModeCommand(Panel& p, uint8_t mode);
    void ClampPanelPositions();
    void ChangeDriveCommand(CommandCode code);
    void PanelSizeCommand();
    void PanelsOnOffCommand();
    void LineModeCommand();
    void RunToolProgram(std::string_view fileName);
    void FunctionKeyBinding(int number, int shift);
    bool PanelDialog(int kind);
    void ShowHistory();
    void ClearCommandLine();

    // Speed search (wynfm_speed_search.cpp).
    void SpeedSearchKey(uint8_t key, char32_t typed = 0);
    void OpenSpeedSearch();
    void SpeedSearchAdd(std::string_view ch);  // one character of DOS-side text
    void CloseSpeedSearch();

    // What main (or a test) built for this WynFm; host_ and dos_ name two of its parts.
    WynFmServices services_;
    Host& host_;
    Dos& dos_;
    Input input_;
    ConfigRecord config_;
    ColourTable colours_;
    Dialogs dialogs_;
    Help help_;
    SessionRecord session_;
    SessionFile sessionFile_;
    bool launcherMode_ = false;
    std::array<Panel, 2> panels_{};  // [0] the active record, [1] the other
    SavedStateMemo savedState_;      // the selections a re-read of this run gives back in full
    std::optional<Menu> menu_;
    std::unique_ptr<class PanelContent> content_;
    std::unique_ptr<Window> panelWindow_;
    DetectedEnvironment environment_;  // the multitasker found at start-up (none on this host)
    ClockTicker clock_;
    ShiftBarState shiftBar_;
    int shiftSlot_ = -1;
    bool quit_ = false;
    int bottom_ = 19;
    int dosRow_ = 25;
    uint64_t sizeGeneration_ = 0;  // of the console's size, when last looked at
    int fittedRows_ = 25;          // the rows the terminal could hold then
    int layoutRows_ = 25;          // the rows the screen had when it was last laid out
    std::string programDosDir_;  // with a trailing "\"
    std::string dataDosDir_;     // KESTRAL.LIB and WYNFM.HLP; with a trailing "\"
    std::string homeDir_;        // WYNFM.CFG and WYNFM.EXT; with a trailing "\"
    bool longNames_ = false;     // the Long names mode (see Panel::longNames)
    std::string configPath_;
    CommandLineEditor commandLine_;
    IdleTimer idle_;  // when the saver is due
    bool childRunning_ = false;                    // no saver while a child has the terminal
    std::optional<std::mt19937> saverRandom_;
    uint32_t lastClickHundredths_ = 0;
    int lastClickCol_ = 0, lastClickRow_ = 0;
    // Running programs.
    AssociationTable associations_;
    bool handedOff_ = false;
    bool abortRequested_ = false;
    SpeedSearch speedSearch_;
    SshfsMounts* mounts_ = nullptr;
    std::unique_ptr<MountPrompts> loginPrompts_;
};

// "edit @\!.#" on readme.txt in C:\DOC\ -> "edit C:\DOC\readme.txt".
std::string ExpandTemplate(std::string_view tmpl, std::string_view directory, std::string_view name);

}  // namespace wyn
