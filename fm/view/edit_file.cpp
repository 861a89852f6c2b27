#include "fm/view/edit_file.h"

#include <algorithm>

#include "common/ui/dialogs.h"
#include "fm/file_services/entry_reason.h"
#include "kit/editor/editor.h"
#include "kit/window.h"
#include "platform/ascii_case.h"
#include "fm/view/status_host_name.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_host_name.h"
#include "platform/padded_text.h"

namespace wyn {

namespace {

// A line of the failure question holds this much of a path.
constexpr int kFailurePathWidth = 48;

// The commands the editing wrapper adds to the editor.
constexpr int kSave = 35, kSaveAndExit = 36, kQuit = 37;

// Padded, but never cut: a number wider than its field pushes what follows.
std::string AtLeast(std::string s, size_t width) {
    if (s.size() < width) s.resize(width, ' ');
    return s;
}

const char* LoadErrorText(int result) {
    switch (result) {
        case kEditNotFound: return "File not found.";
        case kEditBadName: return "Unable to edit file.||Invalid file name.";
        case kEditReadError: return "Error reading edit file.";
        case kEditTooLarge: return "File too large.||Unable to edit.";
        case kEditCloseError: return "Error closing file.";
        default: return nullptr;
    }
}

// Creates the file empty when there is none; a failure is told, and the load after it fails too.
void CreateIfMissing(EditContext& ctx, const std::string& path) {
    DosDirEntry e;
    if (ctx.dos.GetEntry(path, e) == kDosOk) return;
    DosFile f;
    if (ctx.dos.CreateNew(path, 0, f) != kDosOk || f.Close() != kDosOk)
        ctx.dialogs.ShowMessage("|Unable to create file.|");
}

// Loads the file into the editor; false (after the message, if the result has one) when it failed.
bool LoadForEditing(EditContext& ctx, Editor& editor, const std::string& path) {
    const int result = editor.Load(ctx.dos, path);
    if (result == kEditLoaded) return true;
    if (const char* text = LoadErrorText(result)) ctx.dialogs.ShowMessage(text);
    return false;
}

void AddWrapperCommands(Editor& editor) {
    editor.AddCommand(kSave, {kCtrlK, kCtrlS}, {key::kF2, 0});
    editor.AddCommand(kSaveAndExit, {kCtrlK, kCtrlX}, {static_cast<uint8_t>(key::kCtrlF1 + 1), 0});
    editor.AddCommand(kQuit, {kCtrlK, kCtrlQ}, {static_cast<uint8_t>(key::kAltF1 + 1), 0});
}

void HookDialogs(EditContext& ctx, Editor& editor) {
    editor.Hooks().help = [&ctx](int topic) { ctx.dialogs.ShowHelp(topic); };
    editor.Hooks().message = [&ctx](std::string_view text) { ctx.dialogs.ShowMessage(text); };
}

// Runs the editor until the user leaves it. Saving is shown on the given row (0: not
// shown); saveEnds makes the plain save leave as well. A save that failed never
// leaves: the text would be lost.
// A file another program changed after it was loaded (a log appended to, a
// pull) is not overwritten unasked: the save would lose what that program wrote.
// A save that fails asks the failure question with its reason: Retry tries
// again (the disk may have room by then), Skip and Stop go back to the text.
void RunSession(EditContext& ctx, Editor& editor, const std::string& path, bool saveEnds, int savingRow) {
    VideoModel& video = ctx.input.host().console.Video();
    DosFileState loaded;
    bool known = ctx.dos.FileState(path, loaded) == kDosOk;
    auto save = [&] {
        DosFileState now;
        if (known && ctx.dos.FileState(path, now) == kDosOk && !(now == loaded) &&
            ctx.dialogs.AskYesNoCancel("The file has been changed since it was loaded.|Save anyway?") != 0)
            return false;
        bool ok = false;
        for (;;) {
            if (savingRow) video.WriteText(1, savingRow, Padded("Saving file...", 80), kEditStatusAttr);
            const DosResult rc = editor.Save(ctx.dos, path);
            if (savingRow) video.WriteText(1, savingRow, std::string(80, ' '), kEditStatusAttr);
            ok = rc == kDosOk;
            if (ok || ctx.input.InputClosed()) break;
            const std::string text = "Unable to save the file.|" + ShortenPath(AsciiUpper(path), kFailurePathWidth);
            if (ctx.dialogs.AskFailure(text, FailureReasonText(rc)) != 0) break;
        }
        // What is on the disk now is this save's.
        if (ok) known = ctx.dos.FileState(path, loaded) == kDosOk;
        return ok;
    };
    for (;;) {
        const int command = editor.Run();
        if (command == kSave) {
            if (save() && saveEnds) return;
        } else if (command == kSaveAndExit) {
            if (save()) return;
        } else if (command == kQuit || command == kEditorQuit) {
            if (!editor.Modified() || ctx.input.InputClosed()) return;
            const uint8_t answer = ctx.dialogs.AskYesNoCancel("File modified.||Save before exiting?");
            if (answer == 1) return;
            if (answer == 0 && save()) return;
        }
    }
}

}  // namespace

void EditFile(EditContext& ctx, std::string_view dosPath) {
    // A new file gets the name as typed; the status row shows it in capitals.
    const std::string path = ctx.dos.ExpandPath(dosPath);
    const std::string name = AsciiUpper(path);
    CreateIfMissing(ctx, path);
    const std::string hostName = DifferingHostName(ctx.dos, path);
    EditorSettings settings;
    settings.helpTopic = kEditHelpTopic;
    Editor editor(ctx.input, settings);
    if (!LoadForEditing(ctx, editor, path)) return;

    VideoModel& video = ctx.input.host().console.Video();
    const int rows = video.Rows();
    WindowStyle style;
    style.frame = FrameKind::None;
    style.frameAttr = style.textAttr = settings.textAttr;
    Window screen(video, 1, 1, 80, rows, style);
    video.Fill(1, 1, 80, 1, ' ', kEditStatusAttr);
    AddWrapperCommands(editor);
    HookDialogs(ctx, editor);
    editor.Hooks().status = [&] {
        std::string top = Padded("Wyn Text Editor", 30) + AtLeast("Line: " + std::to_string(editor.Line()), 12) +
                          AtLeast(" Col: " + std::to_string(editor.Column()), 10);
        top = Padded(top, 60);
        const EditorSettings& s = editor.Settings();
        top += s.insert ? 'I' : ' ';
        top += s.autoIndent ? 'N' : ' ';
        top += s.wordWrap ? 'W' : ' ';
        video.WriteText(1, 1, Padded(top, 70), kEditStatusAttr);
        std::string bottom = editor.Modified() ? "*" : " ";
        bottom += name + "     (" + std::to_string(editor.Text().FileLines()) + " lines)";
        video.WriteText(1, rows, Padded(bottom, 80), kEditStatusAttr);
        ShowHostNameAfter(video, rows, bottom.size(), hostName, 80, kEditStatusAttr);
    };
    editor.Start(1, 2, 80, rows - 1);
    RunSession(ctx, editor, path, false, rows);
}

void EditDirInfo(EditContext& ctx, const DirInfoPlace& place) {
    const std::string path = ctx.dos.ExpandPath(place.dir + std::string(kDirInfoName));
    CreateIfMissing(ctx, path);
    EditorSettings settings;
    settings.helpTopic = kEditHelpTopic;
    settings.tabSize = 4;
    settings.textAttr = place.textAttr;
    Editor editor(ctx.input, settings);
    if (!LoadForEditing(ctx, editor, path)) return;

    VideoModel& video = ctx.input.host().console.Video();
    const std::string mark = "\xB4 Edit \xC3";  // "┤ Edit ├"
    video.WriteText(place.left + 2, 10, mark, place.frameAttr);
    AddWrapperCommands(editor);
    HookDialogs(ctx, editor);
    editor.Start(place.left + 1, 11, place.left + 30, std::max(11, place.bottom - 1));
    RunSession(ctx, editor, path, true, 0);
    video.WriteText(place.left + 2, 10, std::string(mark.size(), '\xC4'), place.frameAttr);
}

}  // namespace wyn
