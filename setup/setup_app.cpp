/*
 * Runs the configuration program. MenuApplication draws the desktop, title and status rows, keeps
 * a clock as an idle task and runs one pulldown choice at a time. SetupApplication sends each
 * chosen code to the dialog that edits working_. RunSetupWyn saves the screen, loads the SETUP
 * menu, then calls Prepare, which loads the configuration and keeps a copy in saved_, and Run,
 * which asks whether to save on leaving. Afterwards it puts the screen and cursor back.
 */
#include "setup/setup_app.h"

#include <algorithm>

#include "common/ui/about_dialog.h"
#include "common/config/config_file.h"
#include "common/config/config_path.h"
#include "common/menu/menu_library.h"
#include "common/menu/menu_library_file.h"
#include "common/config/session_start.h"
#include "kit/pulldown_menu.h"
#include "kit/window.h"
#include "setup/colour_dialog.h"
#include "setup/function_keys.h"
#include "setup/settings_dialogs.h"
#include "platform/cp437.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_read.h"
#include "platform/dos/dos_path.h"

namespace wyn {

MenuApplication::MenuApplication(Host& host, Dos& dos, std::string programHostDir)
    : host_(host),
      dos_(dos),
      programHostDir_(std::move(programHostDir)),
      input_(host),
      dialogs_(input_, colours_),
      help_(input_) {
    // Found once: dataDir supplies the menu library and help file, homeDir the configuration file.
    places_ = FindProgramPlaces(dos_, host_.env, programHostDir_, kMenuLibraryName);
    HelpColours hc;
    help_.SetColours(hc);  // 30h 30h 30h 4Eh 3Eh 34h 3Fh 1Fh are the kit's defaults
    host_.console.Pointer().showCount = 1;
}

MenuApplication::~MenuApplication() = default;

void MenuApplication::DrawDesktop() {
    VideoModel& v = host_.console.Video();
    v.Fill(1, 1, VideoModel::kCols, 1, ' ', titleAttr_);
    v.Fill(1, v.Rows(), VideoModel::kCols, v.Rows(), ' ', titleAttr_);
    v.Fill(1, 2, VideoModel::kCols, v.Rows() - 1, 0xB1, backgroundAttr_);
}

void MenuApplication::ClockTask() {
    if (!clockEnabled_) return;
    if (std::optional<std::string> text = ticker_.Tick(host_.clock.Now()))
        host_.console.Video().WriteText(clockCol_, clockRow_, *text, clockAttr_);
}

void MenuApplication::EnableClock(int col, int row, uint8_t attr) {
    // A zero argument keeps the current value, so EnableClock(0, 0, 0) only makes the clock be
    // written again.
    if (col) clockCol_ = col;
    if (row) clockRow_ = row;
    if (attr) clockAttr_ = attr;
    // The idle task is added only on the first call, so repeated calls never register ClockTask
    // twice.
    if (!clockEnabled_) input_.AddIdleTask([this] { ClockTask(); });
    clockEnabled_ = true;
    ticker_.Invalidate();
}

bool MenuApplication::LoadMenu(std::string_view libraryName, std::string_view menuId, std::string* cause) {
    const std::string path = places_.dataDir + std::string(libraryName);
    const MenuLoad load = LoadMenuLibrary(dos_, path, menuId);
    if (load.status != kMenuOk) {
        // The cause names the host path when the DOS path maps to one, else the DOS path itself.
        if (cause) *cause = MenuLoadCause(load, dos_.HostPath(path).value_or(path), menuId);
        return false;
    }
    // menu_ changes only on success; a failed load keeps any menu loaded before.
    menu_ = load.menu;
    return true;
}

void MenuApplication::OpenHelp(std::string_view fileName) {
    help_.Open({places_.dataDir + std::string(fileName)}, [this](const std::string& p) { return ReadWholeDosFile(dos_, p); });
}

void MenuApplication::WriteRow(int row, std::string_view text) {
    std::string line(1, ' ');
    // After one leading space the text is cut to 76 characters and the line padded to 80, so every
    // call overwrites the whole row. A 10-character title fills columns 2..11 and blanks the rest.
    line += text.substr(0, 76);
    line.resize(80, ' ');
    host_.console.Video().WriteText(1, row, line, titleAttr_);
    // The row write may have covered the clock, so the ticker is invalidated and ClockTask puts
    // the clock back at once.
    ticker_.Invalidate();
    ClockTask();
}

void MenuApplication::SetTitle(std::string_view text) { WriteRow(1, text); }
void MenuApplication::SetStatus(std::string_view text) { WriteRow(host_.console.Video().Rows(), text); }

bool MenuApplication::RunMenuOnce() {
    // With no menu loaded this returns false, which Run takes as a wish to leave.
    if (!menu_) return false;
    VideoModel& v = host_.console.Video();
    std::vector<Cell> bottom;
    // The bottom row is saved before the menu's status text and put back after the command, so
    // status text written by a dialog does not stay.
    for (int c = 1; c <= VideoModel::kCols; ++c) bottom.push_back(v.Get(c, v.Rows()));
    SetStatus("Use cursor keys to move, press <Enter> to select, or <Esc> to quit.");
    int code = 0;
    {
        PulldownMenu menu(input_, *menu_);
        menu.DisableItem(-1);
        const MenuChoice choice = menu.Choose();
        menu.Erase();
        // Esc or no choice gives code 0, which HandleCommand answers with false: leave.
        code = choice.chosen ? choice.key : 0;
    }
    const bool stay = HandleCommand(code);
    for (int c = 1; c <= VideoModel::kCols; ++c) v.Put(c, v.Rows(), bottom[static_cast<size_t>(c - 1)]);
    return stay;
}

// Help codes still keep the menu running when no help file is open; they just show nothing.
bool MenuApplication::HandleCommand(int code) {
    switch (code) {
        case 900:
            if (help_.IsOpen()) help_.ShowIndex();
            return true;
        case 901:
            if (help_.IsOpen()) help_.ShowIndexRepeatedly();
            return true;
        case 902:
            if (help_.IsOpen()) help_.ShowTopic(1);
            return true;
        case 903: About(); return true;
        default: return false;
    }
}

void SetupApplication::About() {
    HostEnvironmentProbe probe;
    ShowAboutBox(dialogs_, SetupAboutText(), DetectEnvironment(probe));
}

bool SetupApplication::HandleCommand(int code) {
    // Help and About codes are handled first; only the rest reach the setup dialogs.
    if (MenuApplication::HandleCommand(code)) return true;
    switch (code) {
        case 100: EditMiscellaneous(dialogs_, working_); return true;
        case 101: EditScreenSaver(dialogs_, working_); return true;
        case 102: case 103: return true;
        // Colours are edited straight in colours_ and working_.
        case 104: SelectColours(input_, colours_, working_); return true;
        case 105:
            EditFunctionKeys(dialogs_, working_, [this](std::string_view text) { SetStatus(text); });
            return true;
        case 106: EditUnzip(dialogs_, working_); return true;
        // Codes 201..204 pick archiver 0..3.
        case 201: case 202: case 203: case 204: EditArchiver(dialogs_, working_, code - 201); return true;
        default: return false;  // 2, Esc and any other code: leave
    }
}

void SetupApplication::Prepare() {
    DrawDesktop();
    OpenHelp("SETUPWYN.HLP");
    SetTitle("Kestral Shell Configuration Utility");
    host_.console.Video().SetBlink(false);
    // Defaults come first, then LoadConfig fills working_ and colours_ from configPath_ and
    // reports problems through ShowMessage.
    SetDefaultConfig(working_);
    configPath_ = ConfigFileIn(places_.homeDir);
    if (!places_.homeProblem.empty()) dialogs_.ShowMessage(places_.homeProblem, true);
    DosConfigStore store(dos_);
    ConfigFiles files{store, configPath_, [this](const std::string& text) { dialogs_.ShowMessage(text, true); }};
    LoadConfig(files, working_, colours_);
    // saved_ is the baseline that Changed compares against.
    saved_ = working_;
    EnableClock(71, 1, 0x1F);
    SetStatus("Hit enter when finished.");
}

bool SetupApplication::Changed() const {
    // Comparing encoded records counts every field, including ones no dialog shows.
    std::array<uint8_t, ConfigRecord::kSize> a{}, b{};
    EncodeConfigRecord(working_, a);
    EncodeConfigRecord(saved_, b);
    return a != b;
}

int SetupApplication::Run() {
    // The outer loop comes round again only after a failed save.
    for (;;) {
        for (;;) {
            if (RunMenuOnce()) continue;
            // With input closed nobody can answer, so the loop ends without asking.
            if (host_.console.InputClosed()) break;
            // An answer of 0 (Yes) leaves the menu loop.
            if (dialogs_.AskYesNo("Do you wish to exit setup?", true, false) == 0) break;
        }
        // Nothing changed, or any answer but Yes, leaves without saving.
        if (!Changed() || dialogs_.AskYesNo("Configuration has been changed.||Save new configuration?", true, false) != 0)
            return 0;
        DosConfigStore store(dos_);
        ConfigFiles files{store, configPath_, [this](const std::string& text) { dialogs_.ShowMessage(text, true); }};
        // A failed save with input closed also ends, since no retry can be asked for.
        if (SaveConfig(files, working_, colours_) == kDosOk || host_.console.InputClosed()) return 0;
        // The old file is still whole; the edits of this run are kept for another try.
        dialogs_.ShowMessage("Your changes are still here.|Leave again to retry the save, or|answer No to leave without it.",
                             true);
    }
}

int RunSetupWyn(Host& host, Dos& dos, const std::string& programHostDir, const std::vector<std::string>& args,
                const std::function<void(std::string_view)>& consoleOut) {
    SessionFile file;
    SessionRecord session;
    TakeSessionRecord(host.env, args, "SetupWyn v0.05\xE0 - Kestral Shell Configuration Utility", consoleOut, file,
                      session);
    VideoModel& v = host.console.Video();
    // The whole screen is saved row by row and restored in the same order below.
    std::vector<Cell> dosScreen;
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= VideoModel::kCols; ++c) dosScreen.push_back(v.Get(c, r));
    const int cursorCol = v.CursorCol(), cursorRow = v.CursorRow();

    SetupApplication app(host, dos, programHostDir);
    if (std::string cause; !app.LoadMenu("KESTRAL.LIB", "SETUP", &cause)) {
        // The cause is converted from UTF-8 because consoleOut takes CP437 text.
        if (consoleOut) consoleOut(MenuLoadFailureText("KESTRAL.LIB", "SETUP", Utf8ToCp437(cause)));
        return 1;
    }
    app.Prepare();
    const int code = app.Run();
    size_t i = 0;
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= VideoModel::kCols; ++c) v.Put(c, r, dosScreen[i++]);
    v.SetCursor(cursorCol, cursorRow);
    return code;
}

}  // namespace wyn
