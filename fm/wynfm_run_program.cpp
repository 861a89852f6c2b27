// Running what the command line holds, or the entry under the cursor: directly
// with the terminal handed over, or, under the resident launcher, by leaving
// the command in the session record and ending.
#include <algorithm>

#include "common/archiver_adapter.h"
#include "fm/archive/archive_kind.h"
#include "fm/operations/edit_commands.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel_reader.h"
#include "fm/panels/panel_record.h"
#include "fm/shell/directory_commands.h"
#include "fm/shell/dos_screen_feed.h"
#include "fm/shell/run_env.h"
#include "fm/shell/run_handoff.h"
#include "fm/shell/run_window.h"
#include "fm/shell/session_screen.h"
#include "fm/shell/vexa.h"
#include "fm/shell/window_painter.h"
#include "fm/wynfm.h"
#include "platform/dos/dos.h"
#include "platform/proc/dos_run.h"
#include "platform/proc/process.h"
#include "platform/mem/xms.h"

namespace wyn {

namespace {
constexpr const char* kTooLongForLauncher = "The command is too long to be|handed to the launcher.";
constexpr const char* kDirTooLongForLauncher = "The current directory is too|long to be handed to the launcher.";
constexpr const char* kUnsafeName = "The file name holds characters|that cannot be put into|a command line.";
constexpr size_t kConfigReadLimit = 1u << 20;

// The line written under the prompt when a command could not start at all.
std::string NotStartedText(DosCode code) {
    switch (code) {
        case kDosPathNotFound: return "Path not found (DOS error 3): the current directory is gone.";
        case kDosAccessDenied: return "Access denied (DOS error 5): the current directory cannot be entered.";
        default: return "The command could not be started (DOS error " + std::to_string(DosErrorNumber(code)) + ").";
    }
}

// Marks a child run for its lifetime.
class ChildRunning {
public:
    explicit ChildRunning(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~ChildRunning() { flag_ = was_; }
    ChildRunning(const ChildRunning&) = delete;
    ChildRunning& operator=(const ChildRunning&) = delete;

private:
    bool& flag_;
    bool was_;
};

// The DOS screen under the panels, written like a console from the prompt row on.
WindowPainter UserScreen(VideoModel& v, int dosRow) {
    WindowPainter p(v, 0, 0, VideoModel::kCols - 1, v.Rows() - 1, 0x07);
    p.SetCursor(0, std::clamp(dosRow, 1, v.Rows()) - 1);
    return p;
}
}  // namespace

std::string WynFm::GetEnvValue(std::string_view name) const {
    return wyn::GetEnvValue(host_.env, name, programDosDir_ + "WYNFM.EXE");
}

DosCode WynFm::RunProgram(const std::string& command, bool viaInterpreter, const OutputSink& onOutput,
                          std::optional<std::string>* finalHostDir) {
    const ChildRunning running(childRunning_);
    MousePointer& pointer = host_.console.Pointer();
    const int shown = pointer.showCount;
    pointer.showCount = 0;
    const ProgramResult r = RunDosProgram(&host_.console, dos_, host_.env, command, viaInterpreter, services_.programHostDir,
                                          onOutput, finalHostDir, ArchiverStandIn(services_.programHostDir));
    pointer.showCount = shown;
    return r.code;
}

WindowRun WynFm::RunInWindow(const std::string& command, bool viaInterpreter, int x1, int y1, int x2, int y2,
                             uint8_t attr) {
    const ChildRunning running(childRunning_);
    MousePointer& pointer = host_.console.Pointer();
    const int shown = pointer.showCount;
    pointer.showCount = 0;
    const WindowRun run = wyn::RunInWindow(host_.console, dos_, host_.env, services_.programHostDir,
                                           RunWindowRequest{command, viaInterpreter, x1, y1, x2, y2, attr});
    pointer.showCount = shown;
    return run;
}

void WynFm::LoadAssociations() {
    // Esc ends a huge file's reading with the entries read so far.
    IgnoreError(associations_.Load(dos_, ExtensionFilePath(homeDir_), WarnWithMessageBox(dialogs_), EscPoll()));
}

void WynFm::EditExtensionFileCommand() {
    const std::string path = ExtensionFilePath(homeDir_);
    const auto edit = [this](std::string_view file) {
        RunOperation([file](OpContext& ctx) { return EditNamedFileCommand(ctx, file); });
    };
    const DosCode rc = EditExtensionFile(dos_, path, edit, associations_, WarnWithMessageBox(dialogs_));
    // The template could not be written (the editor did not start), or the edited file not read back.
    if (rc != kDosOk)
        ShowMessage("Extension file error.|" + LimitCause(rc) + "|DOS Return Code " + std::to_string(DosErrorNumber(rc)) + ".");
}

std::string WynFm::ConfigFingerprint() {
    // The whole file: its size never changes and its stamp counts in two-second steps,
    // so only the bytes tell whether another program saved it.
    DosFile f;
    if (dos_.Open(configPath_, DosOpenMode::Read, f) != kDosOk) return std::string();
    std::string out(1, '\1');
    char buf[16384];
    for (;;) {
        size_t got = 0;
        if (f.Read(buf, sizeof buf, got) != kDosOk) return std::string();
        out.append(buf, got);
        if (got < sizeof buf || out.size() > kConfigReadLimit) return out;
    }
}

void WynFm::RestoreStateAfterRestart() {
    if (!launcherMode_ || session_.savedStateFlag != SessionRecord::kStateSaved) return;
    // The blocks the previous run left in extended memory come back under their handles.
    services_.xms.LoadFrom(SessionStoreDir(sessionFile_));
    RestorePanelState();
    // What was kept is taken: the store must not bring it back again.
    // A store that cannot be rewritten brings the same blocks back once more at most.
    IgnoreError(services_.xms.SaveTo(SessionStoreDir(sessionFile_)));
    StoreSession();
}

bool WynFm::HandOff(const std::string& command) {
    const std::string interpreter = InterpreterPath(host_.env);
    if (!HandOffFits(interpreter, command)) {
        ShowMessage(kTooLongForLauncher);
        return false;
    }
    // The launcher runs the command where the user sees the prompt, however long that
    // path: the record's own field holds only a panel path's 80 characters.
    const std::string cwd = dos_.CurrentDir();
    const std::optional<std::string> hostDir = dos_.HostPath(cwd);
    const bool dirKept = sessionFile_.IsOpen() && hostDir && SaveCurrentHostDir(sessionFile_, *hostDir);
    if (!dirKept && cwd.size() + 1 > PanelRecord::kPathLen) {
        ShowMessage(kDirTooLongForLauncher);
        return false;
    }
    StoreHandOff(session_, interpreter, command);
    SavePanelState();
    if (session_.savedStateFlag == SessionRecord::kStateSaved &&
        (!sessionFile_.IsOpen() || services_.xms.SaveTo(SessionStoreDir(sessionFile_)) != kDosOk)) {
        // Not kept for the next run: the selection is simply not restored.
        services_.xms.Free(session_.savedStateHandle);
        session_.savedStateFlag = SessionRecord::kNothingSaved;
        session_.savedStateHandle = 0;
    }
    // The user screen with the prompt and the command: the launcher shows it while the
    // command runs and writes the output on it, and the next start draws the panels over it.
    VideoModel& v = host_.console.Video();
    if (session_.panelsShown) ClosePanelWindow();
    const std::string promptLine = PromptText() + command;
    WindowPainter screen = UserScreen(v, dosRow_);
    screen.Write(promptLine + "\r\n");
    dosRow_ = screen.Row() + 1;
    const bool screenKept = sessionFile_.IsOpen() && SaveDosScreen(sessionFile_, v);
    // Without it, the line is at least shown when the terminal is given back.
    if (!screenKept && services_.consoleOut) services_.consoleOut(promptLine + "\n");
    handedOff_ = true;
    quit_ = true;
    StoreSession();
    return true;
}

void WynFm::RunBuiltinDir(const std::string& command) {
    Console& console = host_.console;
    WindowPainter screen = UserScreen(console.Video(), dosRow_);
    VexaOutput out;
    out.screenRows = console.Video().Rows();
    out.line = [&](std::string_view line) {
        screen.Write(line);
        screen.Write("\r\n");
    };
    out.more = [&](std::string_view prompt) -> uint8_t {
        screen.Write(prompt);
        uint8_t key = 0;
        while (key == 0) {
            if (console.InputClosed()) {
                key = 27;
                break;
            }
            console.WaitInput(-1);
            while (console.MouseWaiting()) console.ReadMouse();
            if (std::optional<KeyEvent> k = console.ReadKey()) key = k->ascii != 0 ? k->ascii : 0;
        }
        screen.Write("\r\n");
        return key;
    };
    VexaList(dos_, host_.env, command, out);
    dosRow_ = screen.Row() + 1;
}

void WynFm::RunProgramText(const std::string& dosCommand) {
    VideoModel& v = host_.console.Video();
    const bool builtinDir = config_.UseBuiltinDir && IsBuiltinDirCommand(dosCommand);
    StoreSession();
    if (session_.panelsShown) SavePanelState();
    const std::string configBefore = ConfigFingerprint();

    // The user screen comes back with the prompt and the command on it; the lists,
    // the menu and the help are given up while the child runs.
    if (session_.panelsShown) ClosePanelWindow();
    for (Panel& p : panels_) FreePanelList(p);
    menu_.reset();
    help_.Close();
    v.SetBlink(true);
    WindowPainter screen = UserScreen(v, dosRow_);
    screen.Write(PromptText() + dosCommand + "\r\n");
    dosRow_ = screen.Row() + 1;
    host_.console.Flush();

    if (builtinDir) {
        RunBuiltinDir(dosCommand);
    } else if (const std::optional<std::string> printed = RunDirectoryCommand(dos_, dosCommand)) {
        screen.Write(*printed);
        dosRow_ = screen.Row() + 1;
    } else {
        // What the program writes stays on the DOS screen below the prompt line, and the
        // prompt comes back on the line after it. A start failure is the interpreter's
        // business, as on DOS.
        DosScreenFeed feed(screen);
        std::optional<std::string> finalDir;
        const DosCode started = RunProgram(dosCommand, true, [&feed](std::string_view bytes) { feed.Feed(bytes); }, &finalDir);
        // The interpreter reports what it cannot run; when it could not even start, say why here.
        if (started != kDosOk) {
            if (screen.Col() != 0) screen.Write("\r\n");
            screen.Write(NotStartedText(started) + "\r\n");
        }
        // The current directory is global, as under DOS: where the shell ended is where we go on.
        if (finalDir) EnterHostDirectory(dos_, *finalDir);
        if (screen.Col() != 0) screen.Write("\r\n");
        dosRow_ = screen.Row() + 1;
    }

    v.SetBlink(false);
    // Another program (SetupWyn above all) may have saved the configuration: take its
    // settings, or the next save here would overwrite them.
    if (ConfigFingerprint() != configBefore) LoadConfiguration();
    RebuildAfterRun();
}

void WynFm::FollowCurrentDirectory() {
    Panel& a = panels_[0];
    if (!a.IsListMode()) return;
    std::string cwd = dos_.CurrentDir();
    if (cwd.empty() || cwd.back() != '\\') cwd += '\\';
    if (cwd == a.path) return;
    // The panel shows where the command left the DOS current directory, from its first entry.
    FreePanelList(a);
    if (a.mode == kPanelArchive) a.mode = kPanelFiles;
    a.path = cwd;
    a.topIndex = a.cursor = 0;
}

void WynFm::RebuildAfterRun() {
    FollowCurrentDirectory();
    if (session_.panelsShown) {
        LayoutPanels();
        RereadPanels();
    }
    RestorePanelState();  // with the panels hidden it only frees the block
    commandLine_.Clear();
    DrawPrompt();
    OpenHelp();
    // Without the menu WynFM goes on; F10 then does nothing.
    if (!LoadMenu()) menu_.reset();
}

bool WynFm::CurrentDirectoryUsable() {
    const std::string cwd = dos_.CurrentDir();
    // Entering it again changes nothing when it is still there.
    const DosCode rc = dos_.ChangeDir(cwd);
    if (rc == kDosOk) return true;
    if (rc == kDosPathNotFound || rc == kDosFileNotFound)
        ShowMessage("The current directory no longer exists:|" + ShortenPath(cwd, 44) + "|Path not found (DOS error 3).");
    else
        ShowMessage("The current directory cannot be used:|" + ShortenPath(cwd, 44) + "|DOS error " + std::to_string(DosErrorNumber(rc)) + ".");
    return false;
}

void WynFm::RunTypedCommand() {
    const std::string command = commandLine_.Text();
    // Blanks are no command: as under DOS nothing runs, and no shell waits for input.
    if (command.find_first_not_of(' ') == std::string::npos) {
        commandLine_.Clear();
        DrawPrompt();
        return;
    }
    // Served here, never by a shell: the built-in lister and the directory commands.
    const bool servedHere = (config_.UseBuiltinDir && IsBuiltinDirCommand(command)) || IsDirectoryCommand(command);
    // Kept on the command line; a directory command still takes the user out.
    if (!IsDirectoryCommand(command) && !CurrentDirectoryUsable()) return;
    if (launcherMode_ && !servedHere && !HandOffFits(InterpreterPath(host_.env), command)) {
        // Kept on the command line to be shortened; a cut command must never run.
        ShowMessage(kTooLongForLauncher);
        return;
    }
    AddToHistory(command);
    commandLine_.Clear();
    if (launcherMode_ && !servedHere) {
        HandOff(command);
        return;
    }
    // Listed here: nothing may be left for the launcher to run.
    if (launcherMode_) ClearHandOff(session_);
    RunProgramText(command);
}

void WynFm::RunEntry(const FileEntry& entry) {
    Panel& a = panels_[0];
    if (entry.IsDirectory()) return EnterDirectory();
    // A member of an archive is no file on the disk: a name of the same kind there is
    // never run, and the user hears what can be done with it.
    if (!a.ListsFiles()) return EnterDirectory();
    std::string ext;
    if (const size_t dot = entry.name.rfind('.'); dot != std::string::npos) ext = entry.name.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!CurrentDirectoryUsable()) return;
    std::string command;
    const AssociationResult assoc = LookupAssociation(associations_, a, ext, &dos_);
    if (assoc.status == AssociationStatus::UnsafeName) return ShowMessage(kUnsafeName);
    if (assoc.status == AssociationStatus::Command) {
        command = assoc.command;
    } else {
        const std::optional<std::string> host = dos_.HostPath(a.path + entry.name);
        if (!host || !(HasProgramExtension(entry.name) || HostFileIsExecutable(*host))) {
            // An archive that nothing runs opens as a panel, as Enter opens a folder.
            if (host && IsListableKind(ClassifyPanelFile(dos_, a.path + entry.name))) return EnterDirectory();
            // Nothing would run: say why, and where a command for such files is set.
            const std::string kind = ext.empty() ? std::string("files without an extension") : "\"." + ext + "\" files";
            return ShowMessage("\"" + ShortenPath(entry.name, 30) + "\" is not a program, and|WYNFM.EXT has no command for|" + kind + ".");
        }
        // The full path: the very file runs, never a program of that name found on PATH.
        command = a.path + entry.name;
    }
    if (launcherMode_) {
        if (!HandOffFits(InterpreterPath(host_.env), command)) return ShowMessage(kTooLongForLauncher);
        AddToHistory(command);
        HandOff(command);
        return;
    }
    AddToHistory(command);
    RunProgramText(command);
}

void WynFm::RunCommandLine() {
    MousePointer& pointer = host_.console.Pointer();
    session_.mouseCol = static_cast<uint8_t>(std::clamp(pointer.col, 1, 80));
    session_.mouseRow = static_cast<uint8_t>(std::clamp(pointer.row, 1, 50));
    pointer.showCount = 0;
    Panel& a = panels_[0];
    const FileEntry* current = session_.panelsShown ? a.Current() : nullptr;
    // A copy: the lists are given up before a run.
    const std::optional<FileEntry> entry = current ? std::optional<FileEntry>(*current) : std::nullopt;
    if (entry && a.mode != kPanelArchive) a.rememberedName = entry->name;
    if (!commandLine_.Empty()) {
        RunTypedCommand();
    } else if (entry) {
        RunEntry(*entry);
    } else if (session_.panelsShown) {
        RereadPanels();
    }
    if (!quit_) pointer.showCount = 1;
}

}  // namespace wyn
