#include "fm/operations/delete_tree.h"

#include <utility>
#include <vector>

#include "common/path_in_text.h"
#include "common/config/config_record.h"
#include "fm/file_services/shown_path.h"
#include "fm/operations/delete_files.h"
#include "fm/file_services/descriptions.h"
#include "fm/file_services/entry_reason.h"
#include "fm/operation_support/delete_progress.h"
#include "fm/operation_support/picked_entry.h"
#include "fm/operations/make_directory.h"
#include "fm/operation_support/tree_cache.h"
#include "fm/operations/tree_size.h"
#include "fm/panels/panel.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_dir_stack.h"
#include "platform/dos/dos_names.h"

namespace wyn {

namespace {

// A directory of the tree being emptied: how far its listing has come and
// whether anything in it stays.
struct DeleteFrame {
    DosDirEntry entry;  // as listed in the directory above
    DosFindState state;
    bool listed = false;  // the search found something to go through
    bool hasDescriptions = false;
    // Where it has a description file: its DOS path and the files erased from it,
    // whose lines go at once when something stays (else the file goes whole).
    std::string dosPath;
    std::vector<ErasedName> erased;
    bool somethingStays = false;
    bool lost = false;  // could not be come back to: what is left of it stays
};

enum class DeleteEntry { Yes, Gone, Stays, Stop };

// Keeps its place on a stack of directories rather than recursing, so a tree
// of any depth the host allows goes without a limit of its own.
struct TreeDeleter {
    TreeDeleter(OpContext& c, DeleteProgress& p, TreeCacheEdit& e) : ctx(c), progress(p), edit(e) {}
    TreeDeleter(const TreeDeleter&) = delete;
    TreeDeleter& operator=(const TreeDeleter&) = delete;
    // A walk that stopped midway still takes the lines of what it erased.
    ~TreeDeleter() {
        for (const DeleteFrame& f : frames)
            if (!f.lost) IgnoreError(RemoveErasedDescriptions(ctx.dos, f.dosPath, f.erased));  // a stale line harms nothing
    }

    OpContext& ctx;
    DeleteProgress& progress;
    TreeCacheEdit& edit;
    DosDirStack dirs;
    std::vector<DeleteFrame> frames;  // one for each directory of dirs

    // Esc waiting (read only when a look is due), or Cancel at the read-only question.
    bool StopRequested() {
        if (progress.Cancelled()) return true;
        if (!EscDue(ctx.ui)) return false;
        ctx.abortRequested = true;
        return true;
    }

    // A directory of the tree that stays, said once (never again for the
    // directories above it, which stay because of it); whether to go on.
    bool GoOnWithout(const std::string& path, const std::string& what, const std::string& why) {
        return ctx.ui.AskYesNo("\"" + PathToFit(ShownPath(ctx.dos, path)) + "\"|" + what + " (" + why +
                                   ").|Go on with the rest of the tree?",
                               OpAnswer::Yes) == OpAnswer::Yes;
    }

    // A directory of the tree that could not be entered, read or removed: the
    // failure question, shared with the files' (Skip all covers both). Whether
    // to try again; after Skip the walk goes on, after Stop (stop) it ends.
    bool TryAgain(const std::string& path, const std::string& what, DosCode rc, bool& stop) {
        const FileStep step = progress.Failures().Ask("\"" + PathToFit(ShownPath(ctx.dos, path)) + "\"|" + what + ".", rc);
        stop = step == FileStep::Stop;
        return step == FileStep::Retry;
    }

    // Begins the listing of dir for a frame; false (with stop) when it cannot be read and is left.
    bool Begin(const DosDirHandle& dir, DeleteFrame& f, bool& stop) {
        DosDirEntry description;
        f.hasDescriptions = ctx.dos.GetEntryIn(dir, kDescriptionFileName, description) == kDosOk;
        if (f.hasDescriptions) f.dosPath = dir.Child("");
        // A wipe reads each file whole; a plain erase only what stands in its way.
        const DosEntryDetail detail =
            progress.Method() == WipeMethod::None ? DosEntryDetail::ForErase : DosEntryDetail::Full;
        for (;;) {
            const DosCode found =
                ctx.dos.FindFirstIn(dir, "*.*", kAttrHidden | kAttrSystem | kAttrDirectory, f.state, detail);
            if (found == kDosOk || found == kDosNoMoreFiles) {
                f.listed = found == kDosOk;
                return true;
            }
            if (!TryAgain(dir.DosPath(), "could not be read", found, stop)) return false;
        }
    }

    // Goes into the directory `entry` of the deepest directory.
    DeleteEntry Enter(const DosDirEntry& entry) {
        const std::string path = dirs.Top().Child(DosUpper(entry.name));
        if (entry.mountPoint)
            return GoOnWithout(path, "was left in place", "another file system") ? DeleteEntry::Stays : DeleteEntry::Stop;
        DosDirHandle dir;
        for (bool stop = false;;) {
            const DosCode rc = ctx.dos.OpenSubdirectory(dirs.Top(), entry, dir);
            if (rc == kDosOk) break;
            if (rc == kDosFileNotFound) return DeleteEntry::Gone;  // someone else removed it meanwhile
            if (!TryAgain(path, "could not be entered", rc, stop)) return stop ? DeleteEntry::Stop : DeleteEntry::Stays;
        }
        DeleteFrame f;
        f.entry = entry;
        if (bool stop = false; !Begin(dir, f, stop)) return stop ? DeleteEntry::Stop : DeleteEntry::Stays;
        dirs.Push(std::move(dir));
        frames.push_back(std::move(f));
        return DeleteEntry::Yes;
    }

    // Erases the next entry of the deepest directory, or goes into it; false to stop.
    bool Next(DeleteFrame& f, const DosDirEntry& e) {
        if (e.attr & kAttrVolume) return true;
        if ((e.attr & kAttrDirectory) && !e.symlink) {
            const DeleteEntry in = Enter(e);
            if (in == DeleteEntry::Stop) return false;
            if (in == DeleteEntry::Stays) f.somethingStays = true;
            return in == DeleteEntry::Yes || !StopRequested();
        }
        if (!IsDescriptionFile(e.name)) {
            const DosDirHandle& dir = dirs.Top();
            const DeleteOutcome done = progress.DeleteFound(dir, e);
            f.somethingStays |= done == DeleteOutcome::Kept || done == DeleteOutcome::Failed;
            // The description goes only with its file: a kept file keeps it.
            if (done == DeleteOutcome::Erased && f.hasDescriptions) f.erased.push_back({e.name, e.hostName});
        }
        return !StopRequested();
    }

    // The deepest directory, gone through: its description file last, then it
    // is left and removed from the one above when nothing in it stays. False to stop.
    bool Leave() {
        {
            DeleteFrame& f = frames.back();
            DosDirEntry description;
            // Only when nothing it describes stays. Looked up again: taking lines
            // out of it made it a new file under the same name.
            if (!f.lost && f.hasDescriptions && !f.somethingStays &&
                ctx.dos.GetEntryIn(dirs.Top(), kDescriptionFileName, description) == kDosOk) {
                const DeleteOutcome done = progress.DeleteFound(dirs.Top(), description);  // reported inside
                f.somethingStays |= done == DeleteOutcome::Kept || done == DeleteOutcome::Failed;
                if (done == DeleteOutcome::Erased) f.erased.clear();
                if (StopRequested()) return false;
            }
            // What stays keeps its lines; the erased files' go.
            if (!f.lost) IgnoreError(RemoveErasedDescriptions(ctx.dos, f.dosPath, f.erased));  // a stale line harms nothing
            f.erased.clear();
        }
        const DeleteFrame done = std::move(frames.back());
        frames.pop_back();
        const DosCode back = dirs.Pop();
        if (frames.empty()) return true;  // the start itself stays
        DeleteFrame& up = frames.back();
        if (back != kDosOk) {
            // Moved or swapped while the walk was below it: what is left of it stays.
            up.lost = up.somethingStays = true;
            return GoOnWithout(dirs.Top().DosPath(), "was left in place", FailureReasonText(back));
        }
        if (up.listed) ctx.dos.ResumeFindIn(dirs.Top(), up.state);
        // A directory that still holds something (a kept file, a directory that
        // was reported) simply stays: its reason was given where it arose.
        if (done.somethingStays || done.lost) {
            up.somethingStays = true;
            return true;
        }
        const std::string path = dirs.Top().Child(DosUpper(done.entry.name));
        for (bool stop = false;;) {
            const DosCode rc = ctx.dos.RemoveDirIn(dirs.Top(), done.entry);
            if (rc == kDosOk) break;
            if (!TryAgain(path, "could not be removed", rc, stop)) {
                up.somethingStays = true;
                return !stop;
            }
        }
        edit.Removed(path);
        return true;
    }

    // Goes through the directories on the stack until only `floor` of them are left.
    bool Drain(size_t floor) {
        while (frames.size() > floor) {
            DeleteFrame& f = frames.back();
            DosDirEntry e;
            if (!f.lost && f.listed && ctx.dos.FindNext(f.state, e) == kDosOk) {
                if (!Next(f, e)) return false;
                continue;
            }
            f.listed = false;
            if (!Leave()) return false;
        }
        return true;
    }

    // Erases the directory `entry` of parent with everything below it; whether the walk may go on.
    bool Tree(DosDirHandle parent, const DosDirEntry& entry) {
        dirs.Push(std::move(parent));
        frames.emplace_back();  // the tree's parent: only the tree's own entry in it is acted on
        const DeleteEntry in = Enter(entry);
        if (in != DeleteEntry::Yes) return in != DeleteEntry::Stop;
        return Drain(1);
    }

    // Erases everything in dir, which itself stays; whether the walk may go on.
    bool Contents(DosDirHandle dir) {
        DeleteFrame f;
        if (bool stop = false; !Begin(dir, f, stop)) return !stop;
        dirs.Push(std::move(dir));
        frames.push_back(std::move(f));
        return Drain(0);
    }
};

// One question, as for a single file, and the link is unlinked; no wipe, as a
// link holds no data of its own.
OpResult DeleteLinkOnly(OpContext& ctx, const DosDirHandle& parent, const FileEntry& picked) {
    const std::string question =
        "About to delete \"" + ShownName(ctx.dos, picked.name, picked.HostName()) + "\" from path|" +
        ShownPathInBox(ctx.dos, PathForQuestion(ctx.active.path)) + ".|Are you sure?";
    const bool defaultYes = ctx.config.DeleteDefaultsToYes != 0;
    if (ctx.ui.AskYesNoCancel(question, defaultYes ? OpAnswer::Yes : OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshNothing);
    ctx.abortRequested = false;
    DeleteProgress progress(ctx.dos, ctx.ui, ctx.abortRequested, 1, WipeMethod::None, defaultYes);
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
        return d.Contents(std::move(parent));
    }
    // The tree's own directory is checked like every one below it: opened from
    // its parent, never through a link.
    if (rc != kDosOk || ctx.dos.GetEntryIn(parent, name, entry) != kDosOk) return true;  // gone already
    return d.Tree(std::move(parent), entry);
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
            FailurePolicy failures(ctx.ui, ctx.abortRequested, false);
            IgnoreError(failures.AskWithReason(  // one directory: every answer leaves it alone
                "\"" + PathToFit(ShownPath(ctx.dos, parent.Child(picked.name))) + "\"|was left in place.",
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
    if (ctx.ui.AskYesNoCancel("\"" + ShownName(ctx.dos, picked.name, picked.HostName()) +
                                  "\" and all its|subdirectories will be deleted!|Are you sure?",
                              OpAnswer::No) != OpAnswer::Yes)
        return Refresh(kRefreshPanels);
    const int count = totals.files > INT32_MAX ? INT32_MAX : static_cast<int>(totals.files);
    DeleteProgress progress(ctx.dos, ctx.ui, ctx.abortRequested, count, choice.method,
                            ctx.config.DeleteDefaultsToYes != 0, view);
    progress.ShowWindow();
    TreeCacheEdit edit(ctx.dos);
    TreeDeleter d{ctx, progress, edit};
    // Entered from the panel's directory and checked to be the directory listed.
    IgnoreError(d.Tree(std::move(parent), entry));  // an Esc stop leaves the rest as it is, by design
    return Refresh(kRefreshEverything);
}

}  // namespace wyn
