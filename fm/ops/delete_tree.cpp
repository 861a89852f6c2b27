#include "fm/ops/delete_tree.h"

#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/ops/delete_files.h"
#include "fm/files/descriptions.h"
#include "fm/operation/delete_progress.h"
#include "fm/operation/picked_entry.h"
#include "fm/ops/make_directory.h"
#include "fm/operation/tree_cache.h"
#include "fm/ops/tree_size.h"
#include "fm/panels/panel.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"

namespace wyn {

namespace {

// Deeper trees are left standing below this level rather than risk the stack.
constexpr int kMaxDeleteDepth = 256;
// A path in a question box, quotes included, fills one of its 48-character lines.
constexpr int kQuestionPath = 46;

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

    // A directory of the tree that stays, said once (never again for the
    // directories above it, which stay because of it); whether to go on.
    bool GoOnWithout(const std::string& path, const std::string& what, const std::string& why) {
        return ctx.ui.AskYesNo("\"" + ShortenPath(path, kQuestionPath) + "\"|" + what + " (" + why +
                                   ").|Go on with the rest of the tree?",
                               OpAnswer::Yes) == OpAnswer::Yes;
    }

    // A directory of the tree that could not be entered, read or removed: the
    // failure question, shared with the files' (Skip all covers both). Whether
    // to try again; after Skip the walk goes on, after Stop (stop) it ends.
    bool TryAgain(const std::string& path, const std::string& what, DosCode rc, bool& stop) {
        const FileStep step = progress.Failures().Ask("\"" + ShortenPath(path, kQuestionPath) + "\"|" + what + ".", rc);
        stop = step == FileStep::Stop;
        return step == FileStep::Retry;
    }

    // Erases everything in dir, then (when nothing stays) dir itself, found as
    // `entry` in `parent`. Whether the walk may go on; `removed` tells the
    // caller the directory is gone.
    bool Tree(const DosDirHandle& parent, const DosDirEntry& entry, int depth, bool& removed) {
        removed = false;
        const std::string path = parent.Child(DosUpper(entry.name));
        if (entry.mountPoint) return GoOnWithout(path, "was left in place", "another file system");
        if (depth > kMaxDeleteDepth) return GoOnWithout(path, "was left in place", "tree too deep");
        DosDirHandle dir;
        for (bool stop = false;;) {
            const DosCode rc = ctx.dos.OpenSubdirectory(parent, entry, dir);
            if (rc == kDosOk) break;
            if (rc == kDosFileNotFound) {
                removed = true;  // someone else removed it meanwhile: nothing of it stays
                return true;
            }
            if (!TryAgain(path, "could not be entered", rc, stop)) return !stop;
        }
        bool empty = false;
        if (!Level(dir, depth, empty)) return false;
        dir.Close();
        // A directory that still holds something (a kept file, a directory that
        // was reported) simply stays: its reason was given where it arose.
        if (!empty) return true;
        for (bool stop = false;;) {
            const DosCode rc = ctx.dos.RemoveDirIn(parent, entry);
            if (rc == kDosOk) break;
            if (!TryAgain(path, "could not be removed", rc, stop)) return !stop;
        }
        edit.Removed(path);
        removed = true;
        return true;
    }

    // Whether the walk may go on; `empty` tells the caller nothing stays in dir.
    bool Level(const DosDirHandle& dir, int depth, bool& empty) {
        empty = false;
        DosDirEntry description;
        const bool hasDescriptions = ctx.dos.GetEntryIn(dir, kDescriptionFileName, description) == kDosOk;
        bool somethingStays = false;
        DosFindState state;
        DosCode found = kDosOk;
        for (bool stop = false;;) {
            found = ctx.dos.FindFirstIn(dir, "*.*", kAttrHidden | kAttrSystem | kAttrDirectory, state);
            if (found == kDosOk || found == kDosNoMoreFiles) break;
            if (!TryAgain(dir.DosPath(), "could not be read", found, stop)) return !stop;
        }
        DosDirEntry e;
        while (found == kDosOk && ctx.dos.FindNext(state, e) == kDosOk) {
            if (e.attr & kAttrVolume) continue;
            if ((e.attr & kAttrDirectory) && !e.symlink) {
                bool gone = false;
                if (!Tree(dir, e, depth + 1, gone)) return false;
                somethingStays |= !gone;
            } else if (!IsDescriptionFile(e.name)) {
                const DeleteOutcome done = progress.DeleteFound(dir, e);
                somethingStays |= done == DeleteOutcome::Kept || done == DeleteOutcome::Failed;
                // The description goes only with its file: a kept file keeps it.
                if (done == DeleteOutcome::Erased && hasDescriptions)
                    IgnoreError(RemoveDescription(ctx.dos, dir.Child(e.name), e.hostName));  // a stale line names no file and harms nothing
            }
            if (StopRequested()) return false;
        }
        // Last, and only when nothing it describes stays. Looked up again: taking
        // lines out of it above made it a new file under the same name.
        if (hasDescriptions && !somethingStays &&
            ctx.dos.GetEntryIn(dir, kDescriptionFileName, description) == kDosOk) {
            const DeleteOutcome done = progress.DeleteFound(dir, description);  // reported inside
            somethingStays |= done == DeleteOutcome::Kept || done == DeleteOutcome::Failed;
            if (StopRequested()) return false;
        }
        empty = !somethingStays;
        return true;
    }
};

// One question, as for a single file, and the link is unlinked; no wipe, as a
// link holds no data of its own.
OpResult DeleteLinkOnly(OpContext& ctx, const DosDirHandle& parent, const FileEntry& picked) {
    const std::string question =
        "About to delete \"" + picked.name + "\" from path|" + PathForQuestion(ctx.active.path) + ".|Are you sure?";
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    if (ctx.ui.AskYesNoCancel(question, defaultYes ? OpAnswer::Yes : OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshNothing);
    DeleteProgress progress(ctx.dos, ctx.ui, 1, WipeMethod::None, defaultYes);
    DosDirEntry now;
    const bool found = FindPicked(ctx.dos, parent, picked, now) == kDosOk;
    if (progress.DeletePicked(parent, picked) == DeleteOutcome::Erased && found)
        IgnoreError(RemoveDescription(ctx.dos, parent.Child(now.name), now.hostName));  // a stale line names no file and harms nothing
    return Refresh(kRefreshEverything);
}

}  // namespace

bool DeleteTreeLevel(OpContext& ctx, DeleteProgress& progress, const std::string& path, TreeCacheEdit& edit) {
    TreeDeleter d{ctx, progress, edit};
    DosDirHandle parent;
    DosDirEntry entry;
    std::string name;
    const DosCode rc = ctx.dos.OpenParent(path, parent, name);
    // A drive root has no parent to be removed from: only what it holds goes.
    if (rc == kDosFileNotFound) {
        if (ctx.dos.OpenDirectory(path, parent) != kDosOk) return true;
        bool empty = false;
        return d.Level(parent, 0, empty);
    }
    // The tree's own directory is checked like every one below it: opened from
    // its parent, never through a link.
    if (rc != kDosOk || ctx.dos.GetEntryIn(parent, name, entry) != kDosOk) return true;  // gone already
    bool removed = false;
    return d.Tree(parent, entry, 0, removed);
}

OpResult DeleteTreeFiles(OpContext& ctx, const TreeDeleteVerifier& verify, DeleteView* view) {
    const Panel& panel = ctx.active;
    const FileEntry* e = panel.Current();
    if (!panel.ListsFiles() || !e || !e->IsDirectory() || e->name == "..")
        return Refresh(kRefreshNothing);
    const FileEntry picked = *e;
    // The directory the panel listed, found again by its host name and identity:
    // the alias shown may stand for another directory by now.
    DosDirHandle parent;
    DosDirEntry entry;
    if (ctx.dos.OpenDirectory(panel.path, parent) != kDosOk) return Refresh(kRefreshEverything);
    if (const DosCode rc = FindPicked(ctx.dos, parent, picked, entry); rc != kDosOk) {
        if (rc != kDosFileNotFound) {
            FailurePolicy failures(ctx.ui, false);
            IgnoreError(failures.AskWithReason(  // one directory: every answer leaves it alone
                "\"" + ShortenPath(parent.Child(picked.name), kQuestionPath) + "\"|was left in place.",
                PickedFailureReason(rc)));
        }
        return Refresh(kRefreshEverything);
    }
    if (!(entry.attr & kAttrDirectory)) return Refresh(kRefreshEverything);
    // A link to a directory is not a tree of ours: the link itself goes, and
    // nothing it leads to is touched.
    if (entry.symlink) return DeleteLinkOnly(ctx, parent, picked);
    // Its DOS path now (the alias it has after a renumbering), for the count and the questions.
    const std::string path = parent.Child(DosUpper(entry.name));
    ctx.abortRequested = false;
    const TreeSizeTotals totals = TreeSize(ctx, true, path);
    if (totals.Aborted()) return Refresh(kRefreshPanels);
    const DeleteChoice choice = verify({totals.files, totals.directories, path});
    if (!choice.accepted) return Refresh(kRefreshPanels);
    if (ctx.ui.AskYesNoCancel("\"" + picked.name + "\" and all its|subdirectories will be deleted!|Are you sure?",
                              OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshPanels);
    const int count = totals.files > INT32_MAX ? INT32_MAX : static_cast<int>(totals.files);
    DeleteProgress progress(ctx.dos, ctx.ui, count, choice.method, ctx.config.DeleteDefaultsToYes != 0, view);
    progress.ShowWindow();
    TreeCacheEdit edit(ctx.dos);
    TreeDeleter d{ctx, progress, edit};
    bool removed = false;
    // Entered from the panel's directory and checked to be the directory listed.
    IgnoreError(d.Tree(parent, entry, 0, removed));  // an Esc stop leaves the rest as it is, by design
    return Refresh(kRefreshEverything);
}

}  // namespace wyn
