#include "fm/wynfm.h"

#include <algorithm>

#include "common/config/config_file.h"
#include "common/config/config_path.h"
#include "common/config/program_places.h"
#include "common/menu/menu_library.h"
#include "common/config/session_start.h"
#include "common/menu/menu_library_file.h"
#include "fm/long_names_setting.h"
#include "fm/operations/remote_login.h"
#include "fm/panels/panel_content.h"
#include "platform/cp437.h"
#include "platform/mem/host_memory.h"
#include "fm/panels/panel_record.h"
#include "fm/shell/session_screen.h"
#include "kit/window.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_read.h"
#include "platform/mem/xms.h"
#include "platform/dos/dos_path.h"
#include "platform/last_dir_file.h"
#include "platform/proc/sshfs_mounts.h"

namespace wyn {

namespace {
constexpr const char* kStartBanner = "WynFM v0.05\xE0 - The Kestral Shell file manager";
constexpr const char* kMenuFile = "KESTRAL.LIB";
}  // namespace

WynFm::WynFm(WynFmServices services)
    : services_(std::move(services)),
      host_(services_.host),
      dos_(services_.dos),
      input_(services_.host),
      dialogs_(input_, colours_),
      help_(input_),
      speedSearch_(host_.console.Video(), colours_, session_) {
    SetDefaultConfig(config_);
    ApplyColours(config_, colours_);
    // Free RAM: the launcher's count when it keeps one, else what the host has available.
    content_ = std::make_unique<DosPanelContent>(dos_, [this]() -> int64_t {
        return session_.freeMemory ? static_cast<int64_t>(session_.freeMemory)
                                   : static_cast<int64_t>(HostAvailableMemory());
    });
}

WynFm::~WynFm() {
    if (mounts_) mounts_->SetPrompts(nullptr);
}

void WynFm::StoreSession() {
    // Panel records back into the session, active first.
    for (int i = 0; i < 2; ++i) {
        const Panel& p = panels_[static_cast<size_t>(i)];
        PanelRecord r;
        r.left = static_cast<uint8_t>(p.left);
        r.width = static_cast<uint8_t>(p.width);
        r.top = static_cast<uint8_t>(p.top);
        r.height = static_cast<uint8_t>(p.height);
        r.active = p.active ? 1 : 0;
        r.isLeft = p.isLeft ? 1 : 0;
        r.mode = p.mode;
        r.rememberedName = p.rememberedName;
        r.path = p.path;
        r.archivePath = p.archivePath;
        // The record's fields stop at 1500 entries; a longer list is stored as a full one
        // of that size, its invariants kept (lists are read again after a restart).
        const int count = std::min(p.Count(), static_cast<int>(PanelRecord::kMaxEntries));
        r.count = static_cast<uint16_t>(count);
        r.cursor = static_cast<uint16_t>(std::clamp(p.cursor, 0, count));
        r.topIndex = static_cast<uint16_t>(std::clamp(p.topIndex, 0, static_cast<int>(r.cursor)));
        r.selectedCount = static_cast<uint16_t>(std::clamp(p.selectedCount, 0, count));
        EncodePanelRecord(r, i == 0 ? std::span<uint8_t, PanelRecord::kSize>(session_.activePanel)
                                    : std::span<uint8_t, PanelRecord::kSize>(session_.otherPanel));
    }
    if (sessionFile_.IsOpen()) {
        EncodeSessionRecord(session_, std::span<uint8_t, SessionRecord::kSize>(sessionFile_.Data(), SessionRecord::kSize));
        // A record the launcher can no longer be given is the launcher's loss: it then finds
        // what it stored last (no command to run) and ends.
        IgnoreError(sessionFile_.Store());
    }
}

void WynFm::RestorePanelsFromSession() {
    for (int i = 0; i < 2; ++i) {
        PanelRecord r;
        DecodePanelRecord(i == 0 ? std::span<const uint8_t, PanelRecord::kSize>(session_.activePanel)
                                 : std::span<const uint8_t, PanelRecord::kSize>(session_.otherPanel),
                          r);
        Panel& p = panels_[static_cast<size_t>(i)];
        p = Panel{};
        // The active record comes first; which side each shows is kept in the record.
        p.active = i == 0;
        p.isLeft = r.isLeft != 0;
        p.left = p.isLeft ? 1 : 32;
        p.mode = r.mode;
        p.rememberedName = r.rememberedName;
        p.path = WithTrailingBackslash(r.path.empty() ? dos_.CurrentDir() : r.path);
        p.archivePath = r.archivePath;
        p.topIndex = r.topIndex;
        p.cursor = r.cursor;
    }
    // Both on one side would leave a side without a panel.
    if (panels_[0].isLeft == panels_[1].isLeft) {
        panels_[1].isLeft = !panels_[0].isLeft;
        panels_[1].left = panels_[1].isLeft ? 1 : 32;
    }
}

void WynFm::InitialisePanels() {
    Panel left;
    left.left = 1;
    left.isLeft = true;
    left.active = true;
    left.mode = kPanelFiles;
    left.path = WithTrailingBackslash(dos_.CurrentDir());
    Panel right;
    right.left = 32;
    right.isLeft = false;
    right.active = false;
    right.mode = kPanelInfo;
    right.path = left.path;
    panels_ = {left, right};
    session_.printDestination = "PRN";
    session_.mouseCol = 80;
    session_.mouseRow = 1;
    session_.needsInitialising = 0;
    StoreSession();
}

void WynFm::LoadConfiguration() {
    SetDefaultConfig(config_);
    DosConfigStore store(dos_);
    ConfigFiles files{store, configPath_, [this](const std::string& text) { ShowMessage(text); }};
    LoadConfig(files, config_, colours_);
}

void WynFm::SaveConfigNow() {
    DosConfigStore store(dos_);
    ConfigFiles files{store, configPath_, [this](const std::string& text) { ShowMessage(text); }};
    IgnoreError(SaveConfig(files, config_, colours_));  // a failed save has shown its own message
}

void WynFm::OpenHelp() {
    const std::string path = host_.env.Get("PATH").value_or("");
    const std::vector<std::string> where = HelpSearchPaths("WYNFM.HLP", dos_.CurrentDir(), dataDosDir_, path);
    help_.Open(where, [this](const std::string& dosPath) { return ReadWholeDosFile(dos_, dosPath); });
}

bool WynFm::LoadMenu(std::string* cause) {
    const std::string path = dataDosDir_ + std::string(kMenuFile);
    const MenuLoad load = LoadMenuLibrary(dos_, path, "WYNFM");
    if (load.status != kMenuOk) {
        if (cause) *cause = MenuLoadCause(load, dos_.HostPath(path).value_or(path), "WYNFM");
        return false;
    }
    menu_ = load.menu;
    return true;
}

std::optional<int> WynFm::Start(const std::vector<std::string>& args) {
    VideoModel& video = host_.console.Video();
    const ProgramPlaces places = FindProgramPlaces(dos_, host_.env, services_.programHostDir, kMenuFile);
    programDosDir_ = places.programDir;
    dataDosDir_ = places.dataDir;
    HostEnvironmentProbe probe;
    environment_ = DetectEnvironment(probe);
    std::vector<std::string> runArgs = args;
    const bool longNames = LongNamesAtStart(dos_, host_.env, runArgs, places.homeDir);
    launcherMode_ = TakeSessionRecord(host_.env, runArgs, kStartBanner, services_.consoleOut, sessionFile_, session_);
    homeDir_ = places.homeDir;
    configPath_ = ConfigFileIn(homeDir_);
    const bool restarted = launcherMode_ && !session_.needsInitialising;
    if (session_.needsInitialising) InitialisePanels();
    else RestorePanelsFromSession();
    session_.reservedWord265 = 0;
    session_.running = 1;
    session_.historyRecall = 0;

    LoadConfiguration();
    // As under DOS the program works on the screen it finds: as many rows as the terminal holds.
    FitScreenAtStart();
    video.SetBlink(false);
    if (mounts_) {
        loginPrompts_ = std::make_unique<RemoteLoginPrompts>([this] { return MakeScreenUi(); });
        mounts_->SetPrompts(loginPrompts_.get());
        // Mounts that killed runs left are cleared; a run the launcher starts again
        // after a command finds its own still there and uses them.
        if (!restarted) mounts_->CleanUpLeftovers();
    }
    dosRow_ = video.Rows();
    if (restarted) {
        // Back from a command the launcher ran: the DOS screen with its output lies under
        // the panels, and the directory the command ended in is the current one.
        if (const std::optional<std::string> screen = LoadDosScreenBytes(sessionFile_);
            screen && DecodeDosScreen(*screen, video))
            dosRow_ = video.CursorRow();
        FollowCurrentDirectory();
    }
    OpenHelp();

    for (int i = 0; i < 2; ++i) {
        panels_[static_cast<size_t>(i)].entries.clear();
        panels_[static_cast<size_t>(i)].active = i == 0;
    }
    SetLongNames(longNames);
    if (session_.panelsShown) {
        LayoutPanels();
        RereadPanels();
    }
    DrawPrompt();

    clock_.Invalidate();
    input_.AddIdleTask([this] { ClockTask(); });
    shiftSlot_ = input_.AddIdleTask([this] { ShiftWatcher(); });

    MousePointer& pointer = host_.console.Pointer();
    if (session_.mouseCol >= 1 && session_.mouseCol <= 80 && session_.mouseRow >= 1 && session_.mouseRow <= video.Rows()) {
        pointer.col = session_.mouseCol;
        pointer.row = session_.mouseRow;
    }
    pointer.screenMask = 0x7700;
    pointer.cursorMask = 0x4E20;
    pointer.showCount = 1;

    LoadAssociations();
    if (std::string cause; !LoadMenu(&cause)) {
        ClosePanelWindow();
        if (services_.consoleOut) services_.consoleOut(MenuLoadFailureText(kMenuFile, "WYNFM", Utf8ToCp437(cause)));
        return 1;
    }
    RestoreStateAfterRestart();
    // Once per session, not at every return from the launcher.
    if (!restarted && !places.homeProblem.empty()) ShowMessage(places.homeProblem);
    shiftBar_.Clear();
    quit_ = false;
    idle_.Start(host_.clock.MonotonicMs(), pointer.col, pointer.row);
    return std::nullopt;
}

void WynFm::ClockTask() {
    if (!session_.panelsShown) return;
    if (std::optional<std::string> text = clock_.Tick(host_.clock.Now()))
        host_.console.Video().WriteText(ClockTicker::kColumn, 1, *text, colours_.Attr(Colour::DirectoryWindow));
}

void WynFm::ShiftWatcher() {
    FollowScreenSize();
    if (session_.panelsShown && session_.inputMode == 0) {
        MousePointer& pointer = host_.console.Pointer();
        const uint16_t shape = PointerShapeAt(pointer.col, pointer.row, bottom_);
        if (pointer.cursorMask != shape) pointer.cursorMask = shape;
        if (std::optional<BarVariant> v = shiftBar_.Update(host_.console.ShiftFlags())) {
            static constexpr uint8_t kVariant[] = {kBarPlain, kBarAlt, kBarCtrl, kBarShift};
            DrawFunctionBar(kVariant[static_cast<int>(*v)]);
            DrawPrompt();
            idle_.Touch(host_.clock.MonotonicMs());
        }
    } else {
        shiftBar_.Clear();
    }
    SaverTimer();
}

void WynFm::Quit() {
    if (dialogs_.AskYesNo("Exit the File Manager?||Are you sure?", true, false) == 0) quit_ = true;
}

void WynFm::LeaveLastDirectory() {
    const std::string& dir = Active().path.empty() ? dos_.CurrentDir() : Active().path;
    const std::optional<std::string> host = dos_.HostPath(dir);
    if (host && !WriteLastDirFile(host_.env, *host) && services_.consoleOut)
        services_.consoleOut("Cannot write the directory to the file WYNLASTDIR names.\n");
}

int WynFm::Run() {
    while (!quit_) {
        // A resize while the last command had its windows open is taken here, before
        // the next key: with keys typed ahead, no wait (where the shift watcher takes
        // it) comes between the command and that key.
        FollowScreenSize();
        if (host_.console.InputClosed()) break;  // nothing can ever come: end as if quitting
        const uint8_t key = input_.ReadKeyOrMouse();
        ClockTask();
        if (key == 0) continue;
        input_.RemoveIdleTask(shiftSlot_);
        // A typed "à" or "ä" has the code of a mouse button, but is a letter.
        const bool mouse = key == key::kMouseLeft || key == key::kMouseRight || key == key::kMouseBoth;
        if (mouse && !input_.CharOf(key)) {
            HandleMouseEvent(key);
        } else {
            if (host_.console.Pointer().cursorMask != kPointerDiamond) host_.console.Pointer().cursorMask = kPointerDiamond;
            DispatchKey(key);
        }
        idle_.Touch(host_.clock.MonotonicMs());
        shiftSlot_ = input_.AddIdleTask([this] { ShiftWatcher(); });
    }
    // Leaving: the DOS screen comes back with the cursor on a cleared line.
    host_.console.Pointer().showCount = 0;
    if (session_.panelsShown) ClosePanelWindow();
    VideoModel& v = host_.console.Video();
    v.Fill(1, dosRow_, VideoModel::kCols, dosRow_, ' ', 0x07);
    v.SetCursor(1, dosRow_ > 1 ? dosRow_ - 1 : 1);
    if (!handedOff_) {
        LeaveLastDirectory();
        session_.running = 0;
        if (session_.restartAfterQuit) {
            session_.launcherMayEnd = 0;
            // Nothing may be left for the launcher to run again.
            session_.pendingProgram.clear();
            session_.pendingTail.clear();
        }
    }
    StoreSession();
    return 0;
}

}  // namespace wyn
