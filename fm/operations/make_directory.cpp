#include "fm/operations/make_directory.h"

#include "common/config/session_record.h"
#include "fm/file_services/entry_reason.h"
#include "fm/operation_support/op_context.h"
#include "fm/operation_support/op_ui.h"
#include "fm/operation_support/tree_cache.h"
#include "fm/operations/make_directory_dialog.h"
#include "fm/panels/panel.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"

namespace wyn {

DosCode MakeDirectory(OpContext& ctx, std::string_view path, TreeCacheEdit* edit) {
    const std::string full = ctx.dos.ExpandPath(path);
    const DosCode rc = ctx.dos.MakeDir(full);
    if (rc != kDosOk) return rc;
    if (edit) edit->Added(full);
    else TreeCacheAdded(ctx.dos, full);
    return kDosOk;
}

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
    if (!panel.ListsFiles()) return Refresh(kRefreshNothing);
    ctx.session.TargetPath.clear();
    const std::optional<std::string> name = AskDirectoryName(ctx.ui, ctx.session.TargetPath);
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
        const std::string reason = ctx.dos.GetEntry(ctx.dos.ExpandPath(path), there) != kDosOk ? FailureReasonText(rc)
                                   : (there.attr & kAttrDirectory)                             ? "A directory has that name"
                                                                                               : "A file has that name";
        if (failures.AskWithReason("Unable to create the directory:||" + path, reason) != FileStep::Retry)
            return Refresh(kRefreshPanels);
    }
    // A long name keeps its letters; the panel finds it by its host name.
    ctx.session.TargetPath = ctx.dos.LongNames() ? *name : AsciiUpper(*name);
    return Refresh(kRefreshEverything, ctx.session.TargetPath);
}

}  // namespace wyn
