/*
 * Creates a directory named by the user in the active panel's directory, and keeps the directory
 * tree cache in step with each create or remove. MakeDirectoryCommand asks for a name through
 * ctx.ui and joins it to the panel path. It then calls MakeDirectory again for as long as the user
 * answers Retry in the failure dialog, which names whether a file or a directory already holds the
 * name. MakeDirectory and RemoveDirectory expand the path, call the DOS layer, and report a change
 * only after DOS succeeds. On success TargetPath holds the upper-cased name and is handed to the
 * full refresh.
 */
#include "fm/ops/make_directory.h"

#include "common/command_table.h"
#include "common/config/session_record.h"
#include "fm/files/entry_reason.h"
#include "fm/operation/dialog_parts.h"
#include "fm/operation/op_context.h"
#include "fm/operation/op_ui.h"
#include "fm/operation/tree_cache.h"
#include "fm/panels/panel.h"
#include "kit/form.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

constexpr int kHelpMakeDirectory = CommandHelpTopic(CommandCode::MakeDir);

}  // namespace

// The box sits around mid-screen: with 25 rows, top is 6 and the box spans rows 6 to 12. The field
// is 12 characters wide and long. The result is nullopt only when the form is not accepted, so an
// accepted empty field comes back as an empty string.
std::optional<std::string> AskDirectoryName(OpScreen& s, std::string_view start) {
    const ColourTable& c = s.colours;
    const int top = s.video.Rows() / 2 - 6;
    Window box(s.video, 8, top, 72, top + 6,
               BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Create Directory", 9));
    box.WriteAt(12, top + 3, "Directory Name:", c.Attr(Colour::FunctionText));
    Form form(s.input);
    form.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
    const KeyHook help = HelpKeys(s.showHelp, kHelpMakeDirectory);
    // Alt+C is caught before the help keys see it and cancels the form. Every other key goes to
    // the help hook.
    form.SetKeyHook([help](Form& f, uint8_t& k) -> HookResult {
        if (k == key::AltLetter('c')) return {HookAction::Cancel};
        return help(f, k);
    });
    TextFieldOptions field;
    field.width = 12;
    field.maxLength = 12;
    const int nameField = form.AddText(28, top + 3, start, field);
    AddOkCancel(form, 57, top + 2, 57, top + 4);
    const FormResult r = form.Run(nameField);
    if (!r.accepted) return std::nullopt;
    return form.Text(nameField);
}

// The cache is touched only when DOS reports success, so a failed create leaves it unchanged. A
// non-null edit collects the change for its caller instead of updating the cache at once.
DosCode MakeDirectory(OpContext& ctx, std::string_view path, TreeCacheEdit* edit) {
    const std::string full = ctx.dos.ExpandPath(path);
    const DosCode rc = ctx.dos.MakeDir(full);
    if (rc != kDosOk) return rc;
    if (edit) edit->Added(full);
    else TreeCacheAdded(ctx.dos, full);
    return kDosOk;
}

// Mirrors MakeDirectory, including the same ordering: remove first, then record the removal.
DosCode RemoveDirectory(OpContext& ctx, std::string_view path, TreeCacheEdit* edit) {
    const std::string full = ctx.dos.ExpandPath(path);
    const DosCode rc = ctx.dos.RemoveDir(full);
    if (rc != kDosOk) return rc;
    if (edit) edit->Removed(full);
    else TreeCacheRemoved(ctx.dos, full);
    return kDosOk;
}

OpResult MakeDirectoryCommand(OpContext& ctx) {
    Panel& panel = ctx.active;
    // Panels that do not list files ignore the command and redraw nothing.
    if (!panel.ListsFiles()) return Refresh(kRefreshNothing);
    // Cleared so the dialog opens with an empty field.
    ctx.session.TargetPath.clear();
    const std::optional<std::string> name = ctx.ui.AskDirectoryName(ctx.session.TargetPath);
    // A cancelled dialog or an empty name only redraws the panels.
    if (!name || name->empty()) return Refresh(kRefreshPanels);
    const std::string path = panel.path + *name;
    // One name: Skip all means nothing here, and Skip ends it as Stop does.
    FailurePolicy failures(ctx.ui, ctx.abortRequested, false);
    for (;;) {
        ClearHostError();
        const DosCode rc = MakeDirectory(ctx, path);
        if (rc == kDosOk) break;
        // A name already taken is "Access denied" in DOS terms; the user hears what has it.
        DosDirEntry there;
        // If the name cannot be looked up, the DOS code's own text is shown instead.
        const std::string reason = ctx.dos.GetEntry(ctx.dos.ExpandPath(path), there) != kDosOk ? FailureReasonText(rc)
                                   : (there.attr & kAttrDirectory)                             ? "A directory has that name"
                                                                                               : "A file has that name";
        if (failures.AskWithReason("Unable to create the directory:||" + path, reason) != FileStep::Retry)
            return Refresh(kRefreshPanels);
    }
    // The stored name is upper-cased and passed to the full refresh along with it.
    ctx.session.TargetPath = AsciiUpper(*name);
    return Refresh(kRefreshEverything, ctx.session.TargetPath);
}

}  // namespace wyn
