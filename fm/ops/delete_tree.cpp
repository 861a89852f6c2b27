#include "fm/ops/delete_tree.h"

#include "common/config/config_record.h"
#include "fm/ops/delete_files.h"
#include "fm/ops/delete_progress.h"
#include "fm/ops/descriptions.h"
#include "fm/ops/make_directory.h"
#include "fm/ops/tree_cache.h"
#include "fm/ops/tree_size.h"
#include "fm/panels/panel.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

// Deeper trees are left standing below this level rather than risk the stack.
constexpr int kMaxDeleteDepth = 256;

bool IsDescriptionFile(std::string_view name) { return AsciiUpper(name) == kDescriptionFileName; }

struct TreeDeleter {
    OpContext& ctx;
    DeleteProgress& progress;
    TreeCacheEdit& edit;

    // Esc waiting (read only when a look is due), or Cancel at the read-only question.
    bool StopRequested() {
        if (progress.Cancelled()) return true;
        if (!ctx.ui.ProgressDue()) return false;
        ctx.ui.Idle();
        if (!EscWaiting(ctx.ui)) return false;
        ctx.abortRequested = true;
        return true;
    }

    // Whether the walk may go on; `removed` tells the caller the directory is gone.
    bool Level(const std::string& dir, int depth, bool& removed) {
        removed = false;
        const std::string prefix = dir.size() == 3 ? dir : dir + "\\";
        DosDirEntry description;
        const bool hasDescriptions = ctx.dos.GetEntry(prefix + std::string(kDescriptionFileName), description) == kDosOk;
        bool somethingStays = false;
        DosFindState state;
        if (ctx.dos.FindFirst(prefix + "*.*", kAttrHidden | kAttrSystem | kAttrDirectory, state) == kDosOk) {
            DosDirEntry e;
            while (ctx.dos.FindNext(state, e) == kDosOk) {
                if (e.name == "." || e.name == ".." || (e.attr & kAttrVolume)) continue;
                const std::string path = prefix + e.name;
                if ((e.attr & kAttrDirectory) && !e.symlink) {
                    // Another file system's directory stays, and so does its parent.
                    bool gone = false;
                    if (!e.mountPoint && depth < kMaxDeleteDepth && !Level(path, depth + 1, gone)) return false;
                    somethingStays |= !gone;
                } else if (!IsDescriptionFile(e.name)) {
                    const DeleteOutcome done = progress.DeleteFound(dir, e, &state);
                    somethingStays |= done == DeleteOutcome::Kept || done == DeleteOutcome::Failed;
                    // The description goes only with its file: a kept file keeps it.
                    if (done == DeleteOutcome::Erased && hasDescriptions)
                        IgnoreError(RemoveDescription(ctx.dos, path));  // a stale line names no file and harms nothing
                }
                if (StopRequested()) return false;
            }
        }
        // Last, and only when nothing it describes stays.
        if (hasDescriptions && !somethingStays) {
            IgnoreError(progress.DeleteFile(prefix + std::string(kDescriptionFileName)));  // reported inside
            if (StopRequested()) return false;
        }
        // A directory that still holds something (a kept file) simply stays.
        removed = RemoveDirectory(ctx, dir, &edit) == kDosOk;
        return true;
    }
};

// One question, as for a single file, and the link is unlinked; no wipe, as a
// link holds no data of its own.
OpResult DeleteLinkOnly(OpContext& ctx, const std::string& name, const std::string& path) {
    const std::string question =
        "About to delete \"" + name + "\" from path|" + PathForQuestion(ctx.active.path) + ".|Are you sure?";
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    if (ctx.ui.AskYesNoCancel(question, defaultYes ? OpAnswer::Yes : OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshNothing);
    DeleteProgress progress(ctx.dos, ctx.ui, 1, WipeMethod::None, defaultYes);
    if (progress.DeleteFile(path) == DeleteOutcome::Erased)
        IgnoreError(RemoveDescription(ctx.dos, path));  // a stale line names no file and harms nothing
    return Refresh(kRefreshEverything);
}

}  // namespace

bool DeleteTreeLevel(OpContext& ctx, DeleteProgress& progress, const std::string& path, TreeCacheEdit& edit) {
    TreeDeleter d{ctx, progress, edit};
    bool removed = false;
    return d.Level(ctx.dos.ExpandPath(path), 0, removed);
}

OpResult DeleteTreeFiles(OpContext& ctx, const TreeDeleteVerifier& verify, DeleteView* view) {
    const Panel& panel = ctx.active;
    const FileEntry* e = panel.Current();
    if (!panel.ListsFiles() || !e || !e->IsDirectory() || e->name == "..")
        return Refresh(kRefreshNothing);
    const std::string name = e->name;
    const std::string path = ctx.dos.ExpandPath(panel.path + name);
    DosDirEntry entry;
    if (ctx.dos.GetEntry(path, entry) != kDosOk || !(entry.attr & kAttrDirectory)) return Refresh(kRefreshEverything);
    // A link to a directory is not a tree of ours: the link itself goes, and
    // nothing it leads to is touched.
    if (entry.symlink) return DeleteLinkOnly(ctx, name, path);
    ctx.abortRequested = false;
    const TreeSizeTotals totals = TreeSize(ctx, true, path);
    if (totals.Aborted()) return Refresh(kRefreshPanels);
    const DeleteChoice choice = verify({totals.files, totals.directories, path});
    if (!choice.accepted) return Refresh(kRefreshPanels);
    if (ctx.ui.AskYesNoCancel("\"" + name + "\" and all its|subdirectories will be deleted!|Are you sure?",
                              OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshPanels);
    const int count = totals.files > INT32_MAX ? INT32_MAX : static_cast<int>(totals.files);
    DeleteProgress progress(ctx.dos, ctx.ui, count, choice.method, ctx.config.DeleteDefaultsToYes != 0, view);
    progress.ShowWindow();
    TreeCacheEdit edit(ctx.dos);
    IgnoreError(DeleteTreeLevel(ctx, progress, path, edit));  // an Esc stop leaves the rest as it is, by design
    return Refresh(kRefreshEverything);
}

}  // namespace wyn
