// Commands and keys: what each command code does, how keys and mouse clicks
// become commands, and external command templates.
#include <algorithm>

#include "fm/panels/panel_reader.h"
#include "fm/view/view_text_file.h"
#include "fm/wynfm.h"
#include "kit/form.h"
#include "kit/pulldown_menu.h"
#include "kit/window.h"
#include "platform/dos.h"

namespace wyn {

namespace {

// The boxes the viewers open, over the program's kits.
class FmViewerDialogs final : public ViewerDialogs {
public:
    FmViewerDialogs(Input& input, Dialogs& dialogs, Help& help) : input_(input), dialogs_(dialogs), help_(help) {}
    // A one-field form at the given cell, up to 255 characters. A cancelled form and an empty
    // entry both come back as an empty string.
    std::string ReadField(int col, int row, int width) override {
        Form form(input_);
        TextFieldOptions opt;
        opt.width = width;
        opt.maxLength = 255;
        std::string value;
        form.AddText(col, row, "", opt, &value);
        const FormResult r = form.Run();
        return r.accepted ? value : std::string();
    }
    void ShowMessage(std::string_view text) override { dialogs_.ShowMessage(text, true); }
    // Topics are only shown while help is open, and nothing else happens when it is closed.
    void ShowHelp(int topic) override {
        if (help_.IsOpen()) help_.ShowTopic(topic);
    }

private:
    Input& input_;
    Dialogs& dialogs_;
    Help& help_;
};

// Commands that only make sense with the panel window on the screen.
bool NeedsPanels(int code) {
    // ExecuteCommand ignores these codes while the panels are hidden. std::find scans the list
    // linearly.
    static constexpr int kCodes[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 15, 16, 17, 18, 19, 20,
                                     22, 23, 25, 26, 27, 29, 30, 31, 39, 41, 42, 43, 47, 50, 51, 52, 53, 54,
                                     55, 56, 57, 58, 59, 60, 64, 65, 66, 67, 68, 69, 70};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

}  // namespace

// '!' becomes the name up to its first dot, '#' the rest after that dot, and '@' the directory
// less its last character. With "C:\WORK\" and "A.B.TXT", "@\!.#" gives "C:\WORK\A.B.TXT". The
// result is cut to 255 characters.
std::string ExpandTemplate(std::string_view tmpl, std::string_view directory, std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    const std::string_view dir = directory.empty() ? directory : directory.substr(0, directory.size() - 1);
    std::string out;
    for (char c : tmpl) {
        if (c == '!') out += base;
        else if (c == '#') out += ext;
        else if (c == '@') out += dir;
        else out += c;
    }
    if (out.size() > 255) out.resize(255);
    return out;
}

void WynFm::ShowHelpTopic(int topic) {
    if (help_.IsOpen()) help_.ShowTopic(topic);
}

void WynFm::OpenMenu() {
    if (!menu_) return;
    PulldownMenu menu(input_, *menu_);
    menu.DisableItem(-1);
    const MenuChoice choice = menu.Choose();
    menu.Erase();
    // Only menu keys 1..72 are run as command codes. A cancelled menu, or any other key, does
    // nothing.
    if (choice.chosen && choice.key > 0 && choice.key <= 72) ExecuteCommand(choice.key);
}

void WynFm::ExecuteCommand(int code) {
    if (!session_.panelsShown && NeedsPanels(code)) return;
    // panels_[0] is the active panel: SwitchPanels and the mouse code decide which side it is by
    // its isLeft.
    Panel& a = panels_[0];
    const int v = a.VisibleLines();
    switch (code) {
        case 4: {  // View
            const FileEntry* e = a.Current();
            // Viewing needs a file list or brief list and a highlighted entry that is not a
            // directory.
            if ((a.mode != kPanelFiles && a.mode != kPanelBrief) || !e || e->IsDirectory()) return;
            const std::string path = a.path + e->name;
            VideoModel& video = host_.console.Video();
            WindowStyle style;
            style.frame = FrameKind::None;
            style.frameAttr = style.textAttr = 0x07;
            // The blank full-screen window covers the panels while the viewer runs. Closing it
            // afterwards restores what was under it.
            Window black(video, 1, 1, VideoModel::kCols, video.Rows(), style);
            std::string line = "Scanning file: " + path;
            line.resize(80, ' ');
            video.WriteText(1, video.Rows(), line, colours_.Attr(Colour::StatusBar));
            FmViewerDialogs dialogs(input_, dialogs_, help_);
            // Static, so the viewer's settings carry over from one view to the next.
            static ViewerSettings settings;
            ViewerContext ctx{input_, dialogs, settings, colours_.Attr(Colour::StatusBar)};
            ViewTextFile(ctx, dos_, path);
            black.Close();
            DrawPrompt();
            return;
        }
        case 19: {  // QuickView toggle
            Panel& o = panels_[1];
            // There are three cases. If neither panel is QuickView, the other panel becomes
            // QuickView, but only from a file or brief list. If the active panel is QuickView, it
            // turns into Info. Otherwise the other panel's QuickView turns into Info.
            if (a.mode != kPanelQuickView && o.mode != kPanelQuickView) {
                if (a.mode == kPanelFiles || a.mode == kPanelBrief) SetPanelMode(o, kPanelQuickView);
                else ShowMessage("QuickView panels may only be|active while a file panel is|the active panel.");
            } else if (a.mode == kPanelQuickView) {
                SetPanelMode(a, kPanelInfo);
            } else {
                SetPanelMode(o, kPanelInfo);
            }
            return;
        }
        case 31: {  // Select / deselect
            // The cursor is 1-based, so a cursor below 1 means there is no entry to act on.
            if (!config_.AllowFileToggling || !a.IsListMode() || a.cursor < 1) return;
            FileEntry* e = a.Current();
            if (e && !e->IsDirectory()) {
                e->selected = !e->selected;
                // Directories are never toggled, but the cursor still moves down when so
                // configured.
                a.selectedCount += e->selected ? 1 : -1;
            }
            if (config_.ToggleMovesDown) {
                PanelPosition pos = a.Position();
                CursorDown(pos, v, a.mode == kPanelBrief);
                a.SetPosition(pos);
            }
            DrawPanels();
            return;
        }
        case 33: Quit(); return;
        case 38:
            commandLine_.clear();
            commandCursor_ = 1;
            DrawPrompt();
            return;
        case 39:
            // Cycles 1, 2, 3 and back to 1, and any value outside 1..2 restarts at 1. It is saved
            // before the panels are rebuilt at the new size.
            config_.PanelSize = static_cast<uint8_t>(config_.PanelSize >= 3 ? 1 : config_.PanelSize + 1);
            SaveConfigNow();
            ClosePanelWindow();
            LayoutPanels();
            RereadPanels();
            return;
        case 40:
            // Hiding frees both panels' lists, so showing them again has to lay them out and
            // reread them.
            if (session_.panelsShown) {
                host_.console.Video().SetBlink(true);
                session_.panelsShown = 0;
                ClosePanelWindow();
                for (Panel& p : panels_) FreePanelList(p);
            } else {
                host_.console.Video().SetBlink(false);
                session_.panelsShown = 1;
                LayoutPanels();
                RereadPanels();
            }
            DrawPrompt();
            return;
        case 41: RereadPanels(); return;
        case 42: SwapPanels(); return;
        case 43:
            // Toggles the inactive panel between Info and the file list.
            if (panels_[1].mode == kPanelInfo) SetPanelMode(panels_[1], kPanelFiles);
            else SetPanelMode(panels_[1], kPanelInfo);
            return;
        case 47: SwitchPanels(); return;
        case 48: RecallHistory(true); return;
        case 49: RecallHistory(false); return;
        case 50: EnterDirectory(); return;
        case 51: ParentDirectory(); return;
        case 52: RootDirectory(); return;
        case 53: InsertCurrentName(); return;
        case 58: SetPanelMode(RightPanel(), kPanelInfo); return;
        case 60: SetPanelMode(RightPanel(), kPanelFiles); return;
        case 61:
            if (help_.IsOpen()) help_.ShowIndex();
            return;
        case 62:
            // When there is no previous topic to return to, the index is shown instead.
            if (help_.IsOpen() && !help_.ShowPrevious()) help_.ShowIndexRepeatedly();
            return;
        case 63: ShowHelpTopic(1); return;
        case 64: SetPanelMode(RightPanel(), kPanelQuickView); return;
        case 65: SetPanelMode(LeftPanel(), kPanelQuickView); return;
        case 66: SetPanelMode(LeftPanel(), kPanelInfo); return;
        case 67: SetPanelMode(LeftPanel(), kPanelFiles); return;
        case 68: SetPanelMode(LeftPanel(), kPanelBrief); return;
        case 70: SetPanelMode(RightPanel(), kPanelBrief); return;
        default: return;  // commands whose parts are not in this program yet do nothing
    }
}

void WynFm::DispatchKey(uint8_t key) {
    const uint8_t mode = session_.inputMode;
    // Only input mode 0 dispatches here. Letters are upper-cased for the comparisons, while the
    // original key goes on to line editing, so the case typed is kept.
    if (mode != 0) return;
    uint8_t k = key;
    if (k >= 'a' && k <= 'z') k = static_cast<uint8_t>(k - 'a' + 'A');
    Panel& a = panels_[0];
    const int v = a.VisibleLines();
    const bool brief = a.mode == kPanelBrief;
    // Does nothing while the panels are hidden or the active panel is not a list. Moving the
    // cursor bar only redraws the whole panel when the top entry changed.
    auto move = [&](auto fn) {
        if (!session_.panelsShown || !a.IsListMode()) return;
        HideCursor();
        PanelPosition pos = a.Position();
        fn(pos);
        const bool scrolled = pos.top != a.topIndex;
        a.SetPosition(pos);
        if (scrolled) RedrawActive();
        else ShowCursor();
    };
    if (k == key::kF1 || k == key::kShiftF1) return ExecuteCommand(63);
    if (k == key::kAltF1) return ExecuteCommand(62);
    if (k == key::kCtrlF1) return ExecuteCommand(61);
    // F2..F9 in their four shift states: the configured bindings.
    struct Range {
        uint8_t first;
        int shift;
    };
    // Each range spans eight codes for F2..F9 in one shift state. For example, 190 is 190 - 188 +
    // 2, so F4 alone.
    for (const Range r : {Range{188, kKeyAlone}, Range{223, kKeyWithCtrl}, Range{233, kKeyWithAlt}, Range{213, kKeyWithShift}}) {
        if (k >= r.first && k < r.first + 8) {
            const FunctionKeyEntry* e = config_.FunctionKey(k - r.first + 2, r.shift);
            // An entry without a label does nothing, even if it has a command.
            if (!e || e->label.empty()) return;
            // A command code wins over an external template.
            if (e->command != 0) return ExecuteCommand(e->command);
            // The template needs the panels shown and a highlighted entry. It is expanded into the
            // command line and run.
            if (session_.panelsShown && !e->externalCommand.empty() && a.Current()) {
                commandLine_ = ExpandTemplate(e->externalCommand, a.path, a.Current()->name);
                commandCursor_ = commandLine_.size() + 1;
                RunCommandLine();
            }
            return;
        }
    }
    if (k == key::kF10 || k == 221 || k == 241 || k == 231) return OpenMenu();
    if (k == key::kDown) {
        // With the panels hidden, Down and Up walk the command history through commands 48 and 49.
        if (session_.panelsShown) return move([&](PanelPosition& p) { CursorDown(p, v, brief); });
        return ExecuteCommand(48);
    }
    if (k == key::kUp) {
        if (session_.panelsShown) return move([&](PanelPosition& p) { CursorUp(p); });
        return ExecuteCommand(49);
    }
    if (k == key::kPgDn) return move([&](PanelPosition& p) { PanelPageDown(p, v); });
    if (k == key::kPgUp) return move([&](PanelPosition& p) { PanelPageUp(p, v); });
    // Home and End only move the panel cursor while the line is empty. Otherwise they fall through
    // to editing the line.
    if (k == key::kHome && commandLine_.empty()) return move([&](PanelPosition& p) { CursorHome(p); });
    if (k == key::kEnd && commandLine_.empty()) return move([&](PanelPosition& p) { CursorEnd(p, v); });
    if (k == key::kCtrlPgDn) return ExecuteCommand(50);
    if (k == key::kCtrlPgUp) return ExecuteCommand(51);
    if (k == 28) return ExecuteCommand(52);
    if (k == key::kIns) return ExecuteCommand(31);
    if (k == key::kEsc) return ExecuteCommand(38);
    if (k == key::kEnter) return RunCommandLine();
    if (k == key::kBackspace) return EditCommandLine(key);
    // Codes matched above are handled there first. A negative command ignores the key, a positive
    // one runs, and 0 puts the entry's text on the line and runs it.
    if (k >= 1 && k <= 26) {
        const CtrlKeyEntry* e = config_.CtrlKey(k);
        if (!e || e->command < 0) return;
        if (e->command > 0) return ExecuteCommand(e->command);
        commandLine_ = e->text;
        commandCursor_ = commandLine_.size() + 1;
        return RunCommandLine();
    }
    EditCommandLine(key);
}

void WynFm::HandleMouseEvent(uint8_t code) {
    const MouseEvent& m = input_.LastMouse();
    const int x = m.col, y = m.row, b = bottom_;
    const DosDateTime now = host_.clock.Now();
    // Hundredths of a second since midnight. A double click needs the same cell within 50
    // hundredths, so a pair of clicks across midnight never counts.
    const uint32_t hundredths = static_cast<uint32_t>(now.SecondsOfDay()) * 100u + static_cast<uint32_t>(now.hundredths);
    const bool doubleClick =
        x == lastClickCol_ && y == lastClickRow_ && hundredths >= lastClickHundredths_ && hundredths - lastClickHundredths_ <= 50;
    // The click is recorded even when the panels are hidden.
    lastClickCol_ = x;
    lastClickRow_ = y;
    lastClickHundredths_ = hundredths;
    auto makeActive = [&](bool left) {
        if (panels_[0].isLeft != left) SwitchPanels();
    };
    if (!session_.panelsShown) return;
    if (code == key::kMouseLeft) {
        // Row 3 and row b - 3 over a panel's columns (2..31 on the left, 33..62 on the right)
        // scroll that panel up and down.
        if (y == b - 3 && x >= 2 && x <= 31) return makeActive(true), DispatchKey(key::kDown);
        if (y == 3 && x >= 2 && x <= 31) return makeActive(true), DispatchKey(key::kUp);
        if (y == b - 3 && x >= 33 && x <= 62) return makeActive(false), DispatchKey(key::kDown);
        if (y == 3 && x >= 33 && x <= 62) return makeActive(false), DispatchKey(key::kUp);
        if (y == 1) return OpenMenu();
        const bool inLeft = x >= 2 && x <= 31 && y >= 4 && y <= b - 4;
        const bool inRight = x >= 33 && x <= 62 && y >= 4 && y <= b - 4;
        if (inLeft || inRight) {
            makeActive(inLeft);
            Panel& a = panels_[0];
            // Left clicks pick entries only in the full file list, not in brief mode.
            if (a.mode != kPanelFiles) return;
            // List rows start at screen row 4, so with topIndex 1 a click on row 4 is entry 1.
            const int i = a.topIndex + y - 4;
            if (i < 1 || i > a.Count()) return;
            if (i != a.cursor) {
                HideCursor();
                a.cursor = i;
                ShowCursor();
            } else if (doubleClick) {
                commandLine_.clear();
                commandCursor_ = 1;
                RunCommandLine();
            }
            return;
        }
        // Anywhere else, a dialog button under the pointer sends its key.
        if (const uint8_t k = dialogs_.ButtonAtPoint(x, y)) DispatchKey(k);
        return;
    }
    if (code == key::kMouseRight) {
        if (y == 1) return OpenMenu();
        const bool inLeft = x >= 2 && x <= 31 && y >= 4 && y <= b - 4;
        const bool inRight = x >= 33 && x <= 62 && y >= 4 && y <= b - 4;
        if (!inLeft && !inRight) return;
        makeActive(inLeft);
        Panel& a = panels_[0];
        // In the right panel only the full file list reacts, while the left panel passes any mode
        // on to command 31.
        if (inRight && a.mode != kPanelFiles) return;
        const int i = a.topIndex + y - 4;
        if (i < 1 || i > a.Count()) return;
        HideCursor();
        a.cursor = i;
        ExecuteCommand(31);
        // Command 31 may have moved the cursor down, so it is put back on the clicked entry.
        HideCursor();
        a.cursor = i;
        ShowCursor();
    }
}

}  // namespace wyn
