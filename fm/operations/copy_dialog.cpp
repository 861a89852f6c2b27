/*
 * Runs the Copy and Rename/Move destination dialog on the screen, then reuses its window for the
 * progress display. AskDestination clears any earlier window, draws the prompt and an edit field,
 * and runs the form. Only when the user accepts does it create the progress view inside the same
 * box. Progress returns that view, or null before acceptance or after Close. Close and the
 * destructor tear down the progress view before the window it draws in.
 */
#include "fm/operations/copy_dialog.h"

#include <optional>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operation_support/op_context.h"
#include "fm/operations/progress_window.h"
#include "fm/operations/tree_picker.h"
#include "fm/panels/name_field.h"
#include "kit/form.h"
#include "kit/input.h"
#include "kit/text_cells.h"
#include "kit/window.h"

namespace wyn {

namespace {

// The key code the hook takes as a request to pick from the tree after rescanning it.
constexpr uint8_t kCtrlF9 = 230;
constexpr int kFieldWidth = 61, kFieldMax = 80, kRenameWidth = 12;
constexpr size_t kPickedMax = kFieldMax;

// A directory chosen from the drive's tree (rescanned first when asked), cut
// to what the field takes; empty when cancelled.
std::string PickFromTree(OpContext& ctx, bool rescan) {
    std::string path = PickDirectoryFromTree(ctx, TreePickerPlace::CopyDestination, rescan);
    // A path longer than the field is dropped entirely, not cut.
    if (path.size() > kPickedMax) path.clear();  // a cut path would name another directory
    return path;
}

}  // namespace

struct ScreenCopyDialogs::State {
    std::optional<Window> window;
    std::optional<ProgressWindow> progress;
};

ScreenCopyDialogs::ScreenCopyDialogs(OpContext& ctx, OpScreen& screen)
    : ctx_(ctx), screen_(screen), state_(std::make_unique<State>()) {}

ScreenCopyDialogs::~ScreenCopyDialogs() { Close(); }

bool ScreenCopyDialogs::AskDestination(const DestinationRequest& request, std::string& path) {
    const ColourTable& c = screen_.colours;
    VideoModel& video = screen_.video;
    const int top = ProgressTop(video.Rows());
    constexpr int L = kProgressLeft;
    // The progress view draws inside the window, so it has to go first.
    state_->progress.reset();
    state_->window.reset();
    state_->window.emplace(video, L, top, kProgressRight, top + 14,
                           BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, request.title, 9));
    Window& box = *state_->window;
    const uint8_t text = c.Attr(Colour::FunctionText);

    // In the Long names mode the prompt names the file by its host name (UTF-8).
    const auto WritePrompt = [&](int col, int row, const std::string& prompt, uint8_t attr) {
        if (!screen_.longNames) return box.WriteAt(col, row, prompt, attr);
        WriteTextCells(video, col, row, prompt, true, CellWidth(prompt), attr);
    };
    Form form(screen_.input);
    form.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
    int field;
    const bool longNames = screen_.longNames;
    const std::string start = NameFieldStart(path, longNames);
    if (request.directoryRename) {
        WritePrompt(L + 3, top + 4, request.prompt, text);
        // The field follows the prompt's on-screen width plus one column: a 20-cell prompt at L+3
        // puts the field at L+24.
        const int col = L + 3 + static_cast<int>(longNames ? CellWidth(request.prompt) : request.prompt.size()) + 1;
        field = form.AddText(col, top + 4, start, NameFieldOptions({kRenameWidth, kRenameWidth}, longNames));
        AddOkCancel(form, 28, top + 8, 44, top + 8);
    } else {
        WritePrompt(L + 3, top + 3, request.prompt, text);
        field = form.AddText(L + 2, top + 5, start,
                             NameFieldOptions({kFieldWidth, kFieldMax, kFieldWidth, true}, longNames));
        form.AddButton(22, top + 8, "Ok", Button('O'));
        ButtonOptions tree = Button('T', ButtonRole::Command);
        // Tree picks without rescanning and leaves the field unchanged when the pick is cancelled.
        tree.action = [this, field, longNames](Form& f) {
            const std::string chosen = PickFromTree(ctx_, false);
            if (!chosen.empty()) f.SetText(field, NameFieldStart(chosen, longNames));
        };
        const int treeButton = form.AddButton(36, top + 8, "Tree", tree);
        form.AddButton(50, top + 8, "Cancel", Button('C', ButtonRole::Cancel));
        const KeyHook help = HelpKeys(screen_.showHelp, request.helpTopic);
        // F9 presses the Tree button, the rescan key picks after a rescan, and every other key
        // goes to the help hook.
        form.SetKeyHook([this, help, field, treeButton, longNames](Form& f, uint8_t& k) -> HookResult {
            if (k == key::kF9) return {HookAction::Press, treeButton};
            if (k == kCtrlF9) {
                const std::string chosen = PickFromTree(ctx_, true);
                if (!chosen.empty()) f.SetText(field, NameFieldStart(chosen, longNames));
                return {HookAction::Handled};
            }
            return help(f, k);
        });
    }
    // The rename form has no Tree button, so it gets only the help keys.
    if (request.directoryRename) form.SetKeyHook(HelpKeys(screen_.showHelp, request.helpTopic));
    const FormResult r = form.Run(field);
    if (!r.accepted) return false;
    // A value left as it was offered stays whole, even one longer than the field takes.
    if (form.Changed(field)) path = NameFromField(form.Text(field), longNames);
    // The progress view is built only after acceptance. Its callback flushes the console.
    state_->progress.emplace(box, screen_.dialogs, c, ctx_.dos, [this] { screen_.input.host().console.Flush(); });
    return true;
}

CopyView* ScreenCopyDialogs::Progress() { return state_->progress ? &*state_->progress : nullptr; }

void ScreenCopyDialogs::Close() {
    state_->progress.reset();
    state_->window.reset();
}

}  // namespace wyn
