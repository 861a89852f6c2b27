/*
 * Draws the two deletion verification windows and runs the Delete and Tree Deletion commands
 * through them. RunVerification writes the given text lines into a box, adds the three wipe-method
 * radio buttons unless told not to, and runs a form whose focus starts on Yes or No. The two Ask
 * functions differ only in their lines and button row. The commands build verifiers that call the
 * operation's UI with the configured default, and keep a progress view open while the delete runs.
 */
#include "fm/operations/delete_dialog.h"

#include <memory>
#include <string>
#include <vector>

#include "common/command_table.h"
#include "common/config/config_record.h"
#include "fm/operations/archive_delete.h"
#include "fm/operations/delete_tree.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/panels/panel.h"
#include "fm/panels/panel_record.h"

namespace wyn {

namespace {

constexpr int kHelpDelete = CommandHelpTopic(CommandCode::Delete);

struct DialogLine {
    int col, row;
    std::string text;
};

// The verification window shared by both delete commands: its lines, the
// "Wipe Method:" group and the Yes and No buttons on the given row.
DeleteChoice RunVerification(OpScreen& s, const char* title, const std::vector<DialogLine>& lines, int buttonRow,
                             bool defaultYes, bool wipeMethods = true) {
    const ColourTable& c = s.colours;
    const uint8_t text = c.Attr(Colour::FunctionText);
    Window box(s.video, 8, 8, 72, 18, BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, title, 9));
    for (const DialogLine& l : lines) box.WriteAt(l.col, l.row, l.text, text);
    if (wipeMethods) {
        box.WriteAt(50, 12, "Wipe Method:", text);
        box.WriteAt(52, 13, "( ) None", text);
        box.WriteAt(52, 14, "( ) Quick", text);
        box.WriteAt(52, 15, "( ) DOD", text);
    }
    Form form(s.input);
    form.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
    form.SetKeyHook(HelpKeys(s.showHelp, kHelpDelete));
    form.SetLetterHotKeys(true);
    int method = 0;
    // The radio writes 0, 1 or 2 into method, starting on the first choice, None.
    if (wipeMethods) form.AddRadio({{53, 13}, {53, 14}, {53, 15}}, 0, &method);
    const int yes = form.AddButton(15, buttonRow, "Yes", Button('Y', ButtonRole::Accept));
    const int no = form.AddButton(27, buttonRow, "No", Button('N', ButtonRole::Cancel));
    // Focus starts on Yes when defaultYes is set, else on No, so Enter alone picks that answer.
    const FormResult r = form.Run(defaultYes ? yes : no);
    if (!r.accepted) return {};
    // One is added to the radio index, so Quick (index 1) reaches WipeMethodFrom as 2; without the
    // radio group method stays 0 and the result carries WipeMethodFrom(1), as if None were chosen.
    return {true, WipeMethodFrom(static_cast<uint8_t>(method + 1))};
}


}  // namespace

DeleteChoice AskDeletion(OpScreen& s, const DeleteVerification& v, bool defaultYes) {
    return RunVerification(s, "Deletion Verification",
                           {{10, 10, "You have selected the deletion of " + std::to_string(v.count) + " file(s)"},
                            {10, 11, v.fromLine},
                            {20, 13, "Are you sure?"}},
                           15, defaultYes, v.wipeMethods);
}

DeleteChoice AskTreeDeletion(OpScreen& s, const TreeDeleteVerification& v, bool defaultYes) {
    // The tree window has one more text line, so its question and buttons sit a row lower. It
    // always shows the wipe methods.
    return RunVerification(s, "Tree Deletion Verification",
                           {{10, 10, "You have selected the deletion of " + std::to_string(v.files) + " file(s)"},
                            {10, 11, "and " + std::to_string(v.directories) + " directories from path"},
                            {10, 12, v.path + "."},
                            {20, 14, "Are you sure?"}},
                           16, defaultYes);
}

OpResult DeleteCommand(OpContext& ctx) {
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    // The verifier captures ctx and defaultYes by reference; it is used only within the calls
    // below, while both still exist.
    const DeleteVerifier verify = [&](const DeleteVerification& v) { return ctx.ui.AskDeletion(v, defaultYes); };
    // Archive members are the archiver's to delete.
    if (ctx.active.mode == kPanelArchive) return DeleteArchiveMembersCommand(ctx, verify);
    // Panels that list no files leave the command with nothing to redraw.
    if (!ctx.active.ListsFiles()) return Refresh(kRefreshNothing);
    // The view is owned here, so it stays open for the whole delete and closes when the command
    // returns.
    const std::unique_ptr<DeleteView> view = ctx.ui.OpenDeleteView();
    return DeleteFilesCommand(ctx, verify, view.get());
}

OpResult DeleteTreeCommand(OpContext& ctx) {
    if (!ctx.active.ListsFiles()) return Refresh(kRefreshNothing);
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    const std::unique_ptr<DeleteView> view = ctx.ui.OpenDeleteView();
    return DeleteTreeFiles(
        ctx, [&](const TreeDeleteVerification& v) { return ctx.ui.AskTreeDeletion(v, defaultYes); }, view.get());
}

}  // namespace wyn
