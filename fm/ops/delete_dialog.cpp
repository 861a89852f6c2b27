/*
 * Shows the Deletion Verification dialog and routes the Delete command by panel mode.
 * DeleteCommand needs a screen to run. It hands archive panels to the archive member deletion,
 * with this dialog as the verifier, and sends file and brief panels to DeleteFilesCommand with no
 * progress view.
 */
#include "fm/ops/delete_dialog.h"

#include <string>

#include "common/config/config_record.h"
#include "fm/archive/archive_delete.h"
#include "fm/ops/dialog_parts.h"
#include "fm/panels/panel.h"
#include "fm/panels/panel_record.h"

namespace wyn {

namespace {

constexpr int kHelpDelete = 190;

}  // namespace

DeleteChoice AskDeletion(OpScreen& s, const DeleteVerification& v, bool defaultYes) {
    const ColourTable& c = s.colours;
    const uint8_t text = c.Attr(Colour::FunctionText);
    Window box(s.video, 8, 8, 72, 18,
               BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Deletion Verification", 9));
    box.WriteAt(10, 10, "You have selected the deletion of " + std::to_string(v.count) + " file(s)", text);
    box.WriteAt(10, 11, v.fromLine, text);
    box.WriteAt(20, 13, "Are you sure?", text);
    if (v.wipeMethods) {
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
    // The radio buttons write their index into method; without wipe methods it stays 0.
    if (v.wipeMethods) form.AddRadio({{53, 13}, {53, 14}, {53, 15}}, 0, &method);
    const int yes = form.AddButton(15, 15, "Yes", Button('Y', ButtonRole::Accept));
    const int no = form.AddButton(27, 15, "No", Button('N', ButtonRole::Cancel));
    const FormResult r = form.Run(defaultYes ? yes : no);
    // A declined dialog returns the default choice: not accepted, method None.
    if (!r.accepted) return {};
    // The index is shifted by one before WipeMethodFrom, so the first button, None, passes 1.
    return {true, WipeMethodFrom(static_cast<uint8_t>(method + 1))};
}

OpResult DeleteCommand(OpContext& ctx) {
    OpScreen* screen = ctx.ui.Screen();
    // Without a screen no dialog can be shown, so the command does nothing.
    if (!screen) return Refresh(kRefreshNothing);
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    // Archive members are the archiver's to delete.
    if (ctx.active.mode == kPanelArchive)
        return DeleteArchiveMembersCommand(
            ctx, [&](const DeleteVerification& v) { return AskDeletion(*screen, v, defaultYes); });
    // Any other panel mode does nothing.
    if (ctx.active.mode != kPanelFiles && ctx.active.mode != kPanelBrief) return Refresh(kRefreshNothing);
    return DeleteFilesCommand(
        ctx, [&](const DeleteVerification& v) { return AskDeletion(*screen, v, defaultYes); }, nullptr);
}

}  // namespace wyn
