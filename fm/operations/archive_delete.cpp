/*
 * Deletes members from the archive in the active panel. Nothing happens when no entry is under the
 * cursor. An archive whose kind has no archiver is refused before any question. Otherwise the
 * verification dialog and then a Yes/No/Cancel question must both be accepted before
 * DeleteFromArchive does the work. Every earlier way out returns a refresh of nothing.
 */
#include "fm/operations/archive_delete.h"

#include "fm/operations/archiver_commands.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "platform/ascii_case.h"

namespace wyn {

OpResult DeleteArchiveMembersCommand(OpContext& ctx, const DeleteVerifier& verify) {
    Panel& panel = ctx.active;
    const FileEntry* current = panel.Current();
    if (!current) return Refresh(kRefreshNothing);
    // With no marks the count is one, the entry under the cursor; three marked entries ask "About
    // to delete 3 files".
    const int n = panel.selectedCount > 0 ? panel.selectedCount : 1;
    const std::string archive = AsciiUpper(panel.path + panel.rememberedName);
    ctx.abortRequested = false;
    // An archive no archiver here can change is refused before anything is asked.
    if (const ArchiveKind kind = ClassifyPanelFile(ctx.dos, archive); kind != kNotArchive && !ArchiverOf(kind)) {
        ctx.ui.Message("Archive type not|supported for compression.");
        return Refresh(kRefreshNothing);
    }
    DeleteVerification v{n, "from archive " + archive + "."};
    v.wipeMethods = false;
    if (!verify(v).accepted) return Refresh(kRefreshNothing);
    const std::string second = n > 1 ? "About to delete " + std::to_string(n) + " files from|" + archive + ".|Are you sure?"
                                     : "About to delete \"" + current->name + "\" from archive|" + archive + ".|Are you sure?";
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    if (ctx.ui.AskYesNoCancel(second, defaultYes ? OpAnswer::Yes : OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshNothing);
    return DeleteFromArchive(ctx);
}

}  // namespace wyn
