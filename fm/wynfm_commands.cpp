// Commands and keys: what each command code does, how keys and mouse clicks
// become commands, and external command templates.
#include <algorithm>

#include "common/ui/pick_list.h"
#include "fm/command_keys.h"
#include "fm/operations/edit_commands.h"
#include "fm/file_services/entry_reason.h"
#include "fm/long_names_setting.h"
#include "fm/operations/panel_commands.h"
#include "fm/panels/panel_reader.h"
#include "fm/shell/associations.h"
#include "fm/shell/name_fragments.h"
#include "common/ui/about_dialog.h"
#include "fm/panels/panel_dialogs.h"
#include "fm/operation_support/panel_ops.h"
#include "fm/wynfm.h"
#include "kit/pulldown_menu.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {


// Hundredths of a second since midnight, for the double-click test.
uint32_t HundredthsOfDay(const DosDateTime& t) {
    // Example: 12:00:00.25 gives 43200 * 100 + 25 = 4320025. The largest value, 8639999, stays
    // below the 8640000 modulus used for the double-click test.
    return static_cast<uint32_t>(t.SecondsOfDay()) * 100u + static_cast<uint32_t>(t.hundredths);
}

}  // namespace

// Expands the template with the parts of the DOS name, then cuts the result to 255 bytes.
std::string ExpandTemplate(std::string_view tmpl, std::string_view directory, std::string_view name) {
    std::string out = ExpandTemplateParts(tmpl, PartsOfDosName(directory, name)).text;
    if (out.size() > 255) out.resize(255);
    return out;
}

// Has no effect unless the help window is open.
void WynFm::ShowHelpTopic(int topic) {
    if (help_.IsOpen()) help_.ShowTopic(topic);
}

// Nothing happens when no menu is loaded. A chosen item with a positive key runs as the command
// with that number.
void WynFm::OpenMenu() {
    if (!menu_) return;
    PulldownMenu menu(input_, *menu_);
    menu.DisableItem(-1);
    const MenuChoice choice = menu.Choose();
    // The menu is erased before the command runs, so the command draws on a screen without it.
    menu.Erase();
    if (choice.chosen && choice.key > 0) ExecuteCommand(choice.key);
}

// --- pieces shared by several commands ---

void WynFm::MakeSideActive(bool left) {
    // panels_[0] is always the active panel. SwitchPanels is called only when that panel is on the
    // other side.
    if (panels_[0].isLeft != left) SwitchPanels();
}

// A Files panel on the DOS current directory, not read yet; false when memory is short.
bool WynFm::ConvertToFilePanel(Panel& p) {
    // The lambda returns an empty OpResult, and its real outcome comes back through made, which it
    // captures by reference.
    bool made = false;
    RunOperation([&](OpContext& ctx) {
        made = MakeFilePanel(ctx, p);
        return OpResult{};
    });
    return made;
}

// Does nothing while the panels are hidden or when the mode is already set. Otherwise there are
// three paths: refuse for lack of memory, change only the mode, or change the mode with the panel
// state saved and restored around it.
void WynFm::SetPanelModeCommand(Panel& p, uint8_t mode) {
    if (!session_.panelsShown || p.mode == mode) return;
    const bool toList = PanelModeListsFiles(mode);
    // A panel that does not list files needs heap room before it can become a list. Without room
    // the user is told, and the mode stays as it was.
    if (toList && !p.ListsFiles() && !HeapAllowsFilePanel(host_.heap)) {
        RunOperation([](OpContext& ctx) {
            ReportNoFilePanelMemory(ctx.ui);
            return OpResult{};
        });
        return;
    }
    // Going from one list mode to another keeps the list, so the state is not saved or restored.
    if (toList && p.ListsFiles()) {
        SetPanelMode(p, mode);  // only the mode changes
        return;
    }
    // The state is saved around the change so the cursors and selection survive the mode switch.
    SavePanelState();
    SetPanelMode(p, mode);
    RestorePanelState();
}

// Clamps each list panel's position to its visible lines, with Brief panels laid out their own
// way. Panels that are not in a list mode are skipped.
void WynFm::ClampPanelPositions() {
    for (Panel& p : panels_) {
        if (!p.IsListMode()) continue;
        PanelPosition pos = p.Position();
        ClampPosition(pos, p.VisibleLines(), p.mode == kPanelBrief);
        p.SetPosition(pos);
    }
}

// The sort-key (kind 1) and file-filter (kind 2) dialogs and the drive
// selection (kind 3) for the active panel. A changed setting is saved at once.
// Returns whether the caller must re-read the panels: the drive change re-reads
// them itself.
bool WynFm::PanelDialog(int kind) {
    VideoModel& video = host_.console.Video();
    const HelpCallback help = [this](int topic) { ShowHelpTopic(topic); };
    bool changed = false;
    if (kind == 1) {
        changed = SelectSortKey(input_, video, colours_, config_, panels_[0], help);
    } else if (kind == 2) {
        changed = ChangeFilter(input_, video, colours_, config_, help);
    } else if (const std::optional<char> drive = SelectDrive(input_, video, colours_, dos_, panels_[0], help)) {
        // The drive change goes through ChangeDrive here, and changed stays false for this kind.
        ApplyOpResult(WithContext([&](OpContext& ctx) { return ChangeDrive(ctx, *drive); }));
    }
    if (changed) SaveConfigNow();
    // The input mode goes back to 0 after any of the three dialogs.
    session_.inputMode = 0;
    DrawPrompt();
    return changed;
}

// LeftDrive only makes the left side active. RightDrive and CurrentDrive first turn a panel that
// is not in a list mode into a Files panel.
void WynFm::ChangeDriveCommand(CommandCode code) {
    SavePanelState();
    if (code == CommandCode::LeftDrive) MakeSideActive(true);
    else if (code == CommandCode::RightDrive) MakeSideActive(false);
    Panel& a = panels_[0];
    bool converted = false;
    if (code != CommandCode::LeftDrive && !a.IsListMode()) {
        // If the conversion fails, the state is restored and the drive dialog never opens.
        if (!ConvertToFilePanel(a)) {
            RestorePanelState();
            DrawPrompt();
            return;
        }
        converted = true;
    }
    const bool changed = PanelDialog(3);
    // PanelDialog(3) returns false here, so for LeftDrive and CurrentDrive a reread happens only
    // when a panel was converted. Otherwise the panels are just redrawn.
    if (code == CommandCode::RightDrive || converted || changed) RereadPanels();
    else DrawPanels();
    RestorePanelState();
    DrawPrompt();
}

void WynFm::PanelSizeCommand() {
    SavePanelState();
    // Cycles 1 → 2 → 3 → 1. Any value of 3 or more, and 0, goes to 1. For example, 2 becomes 3 and
    // 3 becomes 1.
    config_.PanelSize = static_cast<uint8_t>(config_.PanelSize >= 3 ? 1 : config_.PanelSize + 1);
    SaveConfigNow();
    // The window is closed and the panels are laid out again. The positions are then clamped to
    // the new heights before anything is drawn.
    ClosePanelWindow();
    LayoutPanels();
    ClampPanelPositions();
    DrawPanels();
    RestorePanelState();
    DrawPrompt();
}

void WynFm::PanelsOnOffCommand() {
    VideoModel& video = host_.console.Video();
    if (session_.panelsShown) {
        // Kept so the cursors and the selection come back with the panels.
        SavePanelState();
        video.SetBlink(true);
        session_.panelsShown = 0;
        ClosePanelWindow();
        // The file lists are freed while the panels are hidden, and they are read again when the
        // panels return.
        for (Panel& p : panels_) FreePanelList(p);
    } else {
        video.SetBlink(false);
        session_.panelsShown = 1;
        LayoutPanels();
        RereadPanels();
        // Restored only after the reread, so the saved cursors apply to the new lists.
        RestorePanelState();
    }
    DrawPrompt();
}

void WynFm::RunToolProgram(std::string_view fileName) {
    // The tool's path replaces whatever was typed on the command line, and that line is then run.
    commandLine_.Replace(programDosDir_ + std::string(fileName));
    RunCommandLine();
}

void WynFm::ShowHistory() {
    const int count = session_.historyCount;
    if (count == 0) {
        dialogs_.ShowMessage("|No previous commands.|", true);
        return;
    }
    PickList list(input_);
    list.left = 10;
    list.top = 3;
    list.right = 70;
    list.bottom = 21;
    list.title = "Command History";
    list.count = count;
    // Opens on the entry last recalled, or on the last slot when nothing has been recalled.
    list.current = session_.historyRecall != 0 ? session_.historyRecall : count;
    list.windowColours = colours_.Attr(Colour::TreeCdWindow);
    list.itemColours = colours_.Attr(Colour::TreeCdText);
    list.barColours = colours_.Attr(Colour::TreeCdHilightBar);
    list.searchColours = colours_.Attr(Colour::TreeCdHyprText);
    // Items are numbered from 1. A number outside the history slots shows as empty, and each entry
    // is cut to 78 characters.
    list.itemText = [this](int32_t n, std::string& text) {
        text = n >= 1 && n <= SessionRecord::kHistorySlots ? session_.history[static_cast<size_t>(n - 1)].substr(0, 78)
                                                           : std::string();
    };
    const std::optional<int32_t> n = list.Pick();
    if (!n) return;
    // Pick returns a number counted from 1, so slot n-1 is the one taken.
    commandLine_.Replace(session_.history[static_cast<size_t>(*n - 1)]);
    DrawPrompt();
}

void WynFm::SortKeyCommand() {
    // A reread happens only when a list panel's dialog reports a change.
    if (panels_[0].IsListMode() && PanelDialog(1)) ApplyOpResult(Refresh(kRefreshReread));
}

void WynFm::LongNamesCommand() {
    // The new setting takes effect before it is written to disk. If writing fails, the setting
    // stays for this run and the message gives the file and the reason.
    SetLongNames(!longNames_);
    if (const DosCode rc = RememberLongNames(dos_, homeDir_, longNames_); rc != kDosOk)
        ShowMessage(std::string("Long names are ") + (longNames_ ? "on" : "off") + " for this run only:|" +
                    std::string(kLongNamesFile) + " could not be written.|" + FailureReasonText(rc));
    // Sorted by the names shown, with the cursor kept on its entry.
    if (session_.panelsShown) ApplyOpResult(Refresh(kRefreshReread));
}

// Keeps four places in step: this member, the DOS layer, the dialogs and every panel.
void WynFm::SetLongNames(bool on) {
    longNames_ = on;
    dos_.SetLongNames(on);
    dialogs_.SetHostText(on);
    for (Panel& p : panels_) p.longNames = on;
}

void WynFm::FilterCommand() {
    if (panels_[0].IsListMode() && PanelDialog(2)) ApplyOpResult(Refresh(kRefreshReread));
}

// Toggles QuickView. With none shown, the other panel becomes QuickView if the active panel lists
// files. Otherwise, whichever panel shows QuickView goes back to Info.
void WynFm::QuickViewCommand() {
    Panel& a = panels_[0];
    Panel& o = panels_[1];
    if (a.mode != kPanelQuickView && o.mode != kPanelQuickView) {
        if (a.ListsFiles()) SetPanelMode(o, kPanelQuickView);
        else ShowMessage("QuickView panels may only be|active while a file panel is|the active panel.");
    } else if (a.mode == kPanelQuickView) {
        SetPanelMode(a, kPanelInfo);
    } else {
        SetPanelMode(o, kPanelInfo);
    }
}

void WynFm::ToggleSelectCommand() {
    // Redraws only when ToggleSelection asks for a refresh.
    if (ToggleSelection(panels_[0], config_).refresh != kRefreshNothing) DrawPanels();
}

void WynFm::RightInfoCommand() {
    // Nothing is read again, so the left panel keeps its place as it is.
    MakeSideActive(false);
    Panel& r = panels_[0];
    // The left side is made active again only after a switch to Info. If the right panel was
    // already Info, it stays active.
    if (r.mode != kPanelInfo) {
        FreePanelList(r);
        r.mode = kPanelInfo;
        MakeSideActive(true);
        DrawPanels();
    }
    ShowCursor();
    DrawPrompt();
}

void WynFm::RightFilesCommand() {
    const bool wasLeft = panels_[0].isLeft;
    MakeSideActive(false);
    // If the right panel already lists files, the side that was active before is restored.
    if (panels_[0].ListsFiles()) return MakeSideActive(wasLeft);
    RunOperation([](OpContext& ctx) {
        // A reread and a prompt redraw are requested only when the Files panel was made.
        return MakeFilePanel(ctx, ctx.active) ? Refresh(kRefreshReread | kRefreshPrompt) : Refresh(kRefreshNothing);
    });
}

// A function key whose entry holds no command: its external command template
// for the highlighted entry.
void WynFm::FunctionKeyBinding(int number, int shift) {
    const FunctionKeyEntry* e = config_.FunctionKey(number, shift);
    Panel& a = panels_[0];
    const FileEntry* cur = a.Current();
    // Returns silently when there is no entry, the panels are hidden, the template is empty or
    // there is no current file.
    if (!e || !session_.panelsShown || e->externalCommand.empty() || !cur) return;
    // The expansion reaches the host interpreter as text; a name part that the
    // interpreter would read as syntax, or that could name another file or an option,
    // is refused instead of run.
    std::optional<std::string> expanded = ExpandTemplateForEntry(dos_, e->externalCommand, a.path, cur->name);
    if (!expanded) {
        ShowMessage("The hilighted name holds characters|a command line would take|as commands.");
        return;
    }
    // The same 255-byte limit as ExpandTemplate.
    if (expanded->size() > 255) expanded->resize(255);
    commandLine_.Replace(std::move(*expanded));
    RunCommandLine();
}

void WynFm::DispatchKey(uint8_t key) {
    const char32_t typed = input_.CharOf(key);
    // The same key can mean different actions depending on the input mode, whether the panels are
    // shown, and the configuration.
    const KeyAction act = ResolveKey(key, session_.inputMode, session_.panelsShown != 0, config_, typed);
    Panel& a = panels_[0];
    // Only list panels move. If the move scrolled the panel, the whole active panel is redrawn;
    // otherwise only the cursor bar moves.
    auto move = [&](CursorMove how) {
        if (!a.IsListMode()) return;
        HideCursor();
        const int top = a.topIndex;
        MoveCursor(a, how);
        if (a.topIndex != top) RedrawActive();
        else ShowCursor();
    };
    switch (act.kind) {
        case KeyActionKind::Ignore: return;
        case KeyActionKind::Abort: abortRequested_ = true; return;
        case KeyActionKind::Command: return ExecuteCommand(act.command);
        case KeyActionKind::ExternalCommand: return FunctionKeyBinding(act.functionKey, act.shift);
        case KeyActionKind::CtrlText:
            // A Ctrl key with no configured text does nothing.
            if (const CtrlKeyEntry* e = config_.CtrlKey(act.ctrlKey)) {
                commandLine_.Replace(e->text);
                RunCommandLine();
            }
            return;
        case KeyActionKind::Menu: return OpenMenu();
        case KeyActionKind::LongNames: return LongNamesCommand();
        case KeyActionKind::CursorDown: return move(CursorMove::Down);
        case KeyActionKind::CursorUp: return move(CursorMove::Up);
        case KeyActionKind::PageDown: return move(CursorMove::PageDown);
        case KeyActionKind::PageUp: return move(CursorMove::PageUp);
        case KeyActionKind::CursorHome: return move(CursorMove::Home);
        case KeyActionKind::CursorEnd: return move(CursorMove::End);
        case KeyActionKind::Run: return RunCommandLine();
        case KeyActionKind::Edit: return EditCommandLine(key, typed);
        case KeyActionKind::SpeedSearch: return SpeedSearchKey(key, typed);
    }
}

void WynFm::HandleMouseEvent(uint8_t code) {
    const MouseEvent& m = input_.LastMouse();
    const int x = m.col, y = m.row, b = bottom_;
    const uint32_t now = HundredthsOfDay(host_.clock.Now());
    // Within half a second at the same cell; the day's end wraps.
    const uint32_t since = (now + 8640000u - lastClickHundredths_) % 8640000u;
    const bool doubleClick = lastClickCol_ == x && lastClickRow_ == y && since <= 50;
    lastClickCol_ = x;
    lastClickRow_ = y;
    lastClickHundredths_ = now;
    // Any mouse event ends speed search before the mode check.
    if (session_.inputMode == SessionRecord::kInputSpeedSearch) CloseSpeedSearch();
    if (session_.inputMode != 0 || !session_.panelsShown) return;
    // The list areas: left columns 2–31, right columns 33–62, rows 4 to b-4.
    const bool inLeft = x >= 2 && x <= 31 && y >= 4 && y <= b - 4;
    const bool inRight = x >= 33 && x <= 62 && y >= 4 && y <= b - 4;
    if (code == key::kMouseLeft) {
        auto arrow = [&](bool left, uint8_t k) {
            MakeSideActive(left);
            DispatchKey(k);
            host_.clock.Sleep(50);
        };
        // Rows 3 and b-3 above and below each list act as scroll arrows. Each click sends one key
        // and then pauses.
        if (y == b - 3 && x >= 2 && x <= 31) return arrow(true, key::kDown);
        if (y == 3 && x >= 2 && x <= 31) return arrow(true, key::kUp);
        if (y == b - 3 && x >= 33 && x <= 62) return arrow(false, key::kDown);
        if (y == 3 && x >= 33 && x <= 62) return arrow(false, key::kUp);
        if (y == 1) return OpenMenu();
        if (inLeft || inRight) {
            MakeSideActive(inLeft);
            Panel& a = panels_[0];
            if (a.mode != kPanelFiles) return;
            // Row 4 shows entry topIndex, and entries are counted from 1. For example, with
            // topIndex 1 and y = 6, i = 3.
            const int i = a.topIndex + y - 4;
            if (i < 1 || i > a.Count()) return;
            // A click first moves the cursor to the entry. A double click on the entry already
            // under the cursor clears the command line and runs it.
            if (i != a.cursor) {
                HideCursor();
                a.cursor = i;
                ShowCursor();
            } else if (doubleClick) {
                ClearCommandLine();
                RunCommandLine();
            }
            return;
        }
        // Checked after the panel lists, so it catches only the cells they do not cover.
        if (x >= 32 && x <= 63 && y >= 11 && y <= b - 1) {
            MakeSideActive(false);
            // A double click on the information text edits it.
            if (doubleClick && panels_[0].mode == kPanelInfo) RunOperation(EditCommand);
            return;
        }
        // Any other click presses the dialog button at that point, if there is one. A result of 0
        // means no button.
        if (const uint8_t k = dialogs_.ButtonAtPoint(x, y)) DispatchKey(k);
        return;
    }
    if (code == key::kMouseRight) {
        if (y == 1) return OpenMenu();
        if (!inLeft && !inRight) return;
        MakeSideActive(inLeft);
        Panel& a = panels_[0];
        // In the right panel a right click acts only in Files mode. The left panel accepts any
        // list mode.
        if (inRight && a.mode != kPanelFiles) return;
        const int i = a.topIndex + y - 4;
        if (!a.IsListMode() || i < 1 || i > a.Count()) return;
        HideCursor();
        a.cursor = i;
        // The cursor is set first, so the toggle applies to the entry that was clicked.
        ExecuteCommand(CommandCode::ToggleSelect);
        // Back on the clicked entry even when toggling moves the cursor down.
        HideCursor();
        PanelPosition pos = a.Position();
        // Puts the cursor back on entry i and keeps it within the visible lines.
        PlaceCursor(pos, i, a.VisibleLines(), a.mode == kPanelBrief);
        a.SetPosition(pos);
        RedrawActive();
    }
}

}  // namespace wyn
