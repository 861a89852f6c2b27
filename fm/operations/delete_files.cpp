#include "fm/operations/delete_files.h"

#include <vector>

#include "common/config/config_record.h"
#include "fm/file_services/shown_path.h"
#include "fm/operation_support/delete_progress.h"
#include "fm/operation_support/picked_entry.h"
#include "fm/file_services/descriptions.h"
#include "fm/operations/make_directory.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

OpResult RemoveEmptyDirectory(OpContext& ctx, const FileEntry& picked) {
    const std::string name = ShownName(ctx.dos, picked.name, picked.HostName());
    const std::string p = ShownPathInBox(ctx.dos, PathForQuestion(ctx.active.path));
    if (ctx.ui.AskYesNoCancel("Remove directory \"" + name + "\"|from path|" + p + "?", OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshNothing);
    if (ctx.ui.AskYesNoCancel("About to remove directory \"" + name + "\" from|path " + p + ".|Are you sure?",
                              OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshNothing);
    FailurePolicy failures(ctx.ui, ctx.abortRequested, false);
    const std::string shown = ShownPathInBox(ctx.dos, ctx.active.path + picked.name);
    IgnoreError(failures.Run("Unable to remove directory:|" + shown, [&] {  // one directory: every answer ends here
        std::string path;
        if (const DosCode rc = PickedPath(ctx.dos, ctx.active, picked, path); rc != kDosOk) return rc;
        return RemoveDirectory(ctx, path);
    }));  // one directory: every answer ends here
    return Refresh(kRefreshEverything);
}

}  // namespace

std::string PathForQuestion(const std::string& panelPath) {
    if (panelPath.size() > 3 && panelPath.back() == '\\') return panelPath.substr(0, panelPath.size() - 1);
    return panelPath;
}

OpResult DeleteFilesCommand(OpContext& ctx, const DeleteVerifier& verify, DeleteView* view) {
    Panel& panel = ctx.active;
    const FileEntry* current = panel.Current();
    if (!current) return Refresh(kRefreshNothing);
    // Copies: the entries as listed, whatever the list becomes meanwhile.
    std::vector<FileEntry> picked;
    if (panel.selectedCount > 0) {
        for (const FileEntry& e : panel.entries)
            if (e.selected) picked.push_back(e);
    } else {
        if (current->name == "..") return Refresh(kRefreshNothing);
        // A link to a directory goes as the link, never as the directory.
        if (current->IsDirectory() && !current->link) return RemoveEmptyDirectory(ctx, *current);
        picked.push_back(*current);
    }
    ctx.abortRequested = false;
    const std::string dosPath = PathForQuestion(panel.path);
    const int n = static_cast<int>(picked.size());
    // The verification dialog is a form of CP437 text: the DOS path there.
    const DeleteChoice choice = verify({n, "from path " + dosPath + "."});
    const std::string p = ShownPathInBox(ctx.dos, dosPath);
    if (!choice.accepted) return Refresh(kRefreshNothing);
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    const std::string second = n > 1 ? "About to delete " + std::to_string(n) + " files from|" + p + ".|Are you sure?"
                                     : "About to delete \"" + ShownName(ctx.dos, picked[0].name, picked[0].HostName()) +
                                           "\" from path|" + p + ".|Are you sure?";
    if (ctx.ui.AskYesNoCancel(second, defaultYes ? OpAnswer::Yes : OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshNothing);

    DeleteProgress progress(ctx.dos, ctx.ui, ctx.abortRequested, n, choice.method, defaultYes, view);
    DosDirHandle dir;
    if (const DosCode rc = ctx.dos.OpenDirectory(panel.path, dir); rc != kDosOk) {
        IgnoreError(progress.Failures().Ask("\"" + p + "\"|could not be read.", rc));  // nothing was done either way
        return Refresh(kRefreshEverything);
    }
    progress.ShowWindow();
    // The description goes only with its file (a kept file keeps it), and all
    // the erased files' lines go at once. Their DOS names of the moment are
    // needed only where there is a description file to find them in.
    DosDirEntry descriptionFile;
    const bool described = ctx.dos.GetEntryIn(dir, kDescriptionFileName, descriptionFile) == kDosOk;
    std::vector<ErasedName> erased;
    std::string nameNow;
    for (const FileEntry& e : picked) {
        if (progress.Cancelled() || ctx.abortRequested) break;
        if (progress.DeletePicked(dir, e, described ? &nameNow : nullptr) == DeleteOutcome::Erased && described)
            erased.push_back({nameNow, e.HostName()});
        if (EscDue(ctx.ui)) ctx.abortRequested = true;
    }
    IgnoreError(RemoveErasedDescriptions(ctx.dos, dir.Child(""), erased));  // a stale line names no file and harms nothing
    return Refresh(kRefreshEverything);
}

}  // namespace wyn
