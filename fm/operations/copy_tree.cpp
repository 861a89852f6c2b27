#include "fm/operations/copy_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/path_in_text.h"
#include "common/command_table.h"
#include "common/config/session_record.h"
#include "fm/file_services/shown_path.h"
#include "fm/operations/copy_archive.h"
#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_workers.h"
#include "fm/file_services/descriptions.h"
#include "fm/file_services/entry_reason.h"
#include "fm/operations/make_directory.h"
#include "fm/operation_support/copy_view.h"
#include "fm/operation_support/picked_entry.h"
#include "fm/operation_support/tree_cache.h"
#include "fm/operations/tree_size.h"
#include "fm/panels/panel.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_dir_stack.h"
#include "platform/dos/dos_name_walk.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"
#include "platform/fd_io.h"

namespace wyn {

namespace {

constexpr int kHelpCopyTree = CommandHelpTopic(CommandCode::CopyTree),
              kHelpDirectoryCopy = CommandHelpTopic(CommandCode::CopyDir),
              kHelpMoveTree = CommandHelpTopic(CommandCode::PruneGraft);
constexpr const char* kIntoItself = "Unable to copy files into a|subdirectory of the directory|to be copied.";
constexpr const char* kTreeOverThemselves = "Cannot copy files|over themselves.";

// The first lines of the question about a directory that cannot be made.
std::string CannotCreateText(const Dos& dos, const std::string& path) {
    return "Unable to create directory|\"" + PathToFit(ShownPath(dos, path)) + "\".";
}

// The first lines of the question about a source directory whose entries
// cannot be read.
std::string CannotReadText(const Dos& dos, const std::string& path) {
    return "Unable to read directory|\"" + PathToFit(ShownPath(dos, path)) + "\"";
}

// "C:" or "C:\": the drive's current directory or its root, always a directory.
bool IsBareDrive(const std::string& s) { return (s.size() == 2 || (s.size() == 3 && s[2] == '\\')) && s[1] == ':'; }

std::string WithoutTrailingBackslash(std::string s) {
    if (!IsBareDrive(s) && s.size() > 1 && s.back() == '\\') s.pop_back();
    return s;
}

bool StartsWithText(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

enum class TransferScope { WholeTree, ContentsOnly };

// The walks act through open directories on both sides: each source directory
// is entered from its parent without following a link and checked to be the
// one listed, each file is opened, renamed or erased relative to the directory
// it was found in, and each destination directory is made (or found) and
// filled through its own descriptor. A directory swapped for a link meanwhile
// is never entered on either side.
//
// The walk keeps its place on two stacks of directories, the source's and the
// target's, one frame for each level, rather than recursing: a tree as deep as
// the host allows is copied in constant stack space with a bounded number of
// open directories on each side.
struct CopyFrame {
    DosDirEntry entry;  // the source directory as listed in the one above
    std::vector<DosDirEntry> entries;
    size_t next = 0;
    bool fresh = false;  // its copy was made by this walk
    bool all = true;     // everything in it went (in a move, nothing is left)
    bool lost = false;   // could not be come back to: the rest of it stays
    std::optional<SourceDescriptions> descriptions;
};

struct TreeTransfer {
    TreeTransfer(CopyRun& r, const TreeServices& t, bool m, TransferScope s) : run(r), tree(t), move(m), scope(s) {}

    CopyRun& run;
    const TreeServices& tree;
    bool move;
    TransferScope scope;
    DosDirStack sources{DosDirStack::kOpenBudget / 2}, targets{DosDirStack::kOpenBudget / 2};
    std::vector<CopyFrame> frames;  // one for each level of both stacks
    // Every target directory of the walk (device, inode): a source directory
    // among them is the walk meeting its own output.
    std::set<std::pair<uint64_t, uint64_t>> targetsSeen;
    // The threads copying files side by side (none: one file at a time). Declared
    // after the stacks, so it is gone before the directories its files use.
    std::unique_ptr<CopyWorkers> workers;

    void Made(const DosDirHandle& target) { targetsSeen.emplace(target.Device(), target.Inode()); }

    // A copy into its own tree would copy its copy without end: whatever led
    // here past the command's checks, the walk refuses and ends.
    bool IntoItself(const DosDirHandle& source) {
        if (!targetsSeen.contains({source.Device(), source.Inode()})) return false;
        ctx().ui.Message(kIntoItself);
        ctx().abortRequested = true;
        return true;
    }

    OpContext& ctx() { return run.ctx; }

    // Asks about a step that failed on a directory: true for Retry; Stop also
    // ends the operation. Skip (or Skip all) leaves the directory as it is.
    bool RetryWanted(const std::string& text, const std::string& reason) {
        const FileStep step = run.failures.AskWithReason(text, reason);
        if (step == FileStep::Stop) ctx().abortRequested = true;
        return step == FileStep::Retry;
    }

    bool RetryCreate(const std::string& path, const std::string& reason) {
        return RetryWanted(CannotCreateText(ctx().dos, path), reason);
    }

    // What stands in `into` under the source directory's host name (or, for a
    // plain 8.3 name, under that DOS name in other letters); false when nothing.
    bool FindThere(const DosDirHandle& into, const DosDirEntry& dir, DosDirEntry& there) {
        struct stat st {};
        if (fstatat(into.fd(), dir.hostName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            there = DosDirEntry{};
            there.name = dir.name;
            there.hostName = dir.hostName;
            there.symlink = S_ISLNK(st.st_mode);
            there.attr = S_ISDIR(st.st_mode) ? kAttrDirectory : 0;
            there.device = static_cast<uint64_t>(st.st_dev);
            there.inode = static_cast<uint64_t>(st.st_ino);
            return true;
        }
        return Dos::ValidDosName(dir.hostName) && ctx().dos.GetEntryIn(into, dir.name, there) == kDosOk;
    }

    // The copy of the source directory `dir` inside `into`: the directory
    // already there, or one made now (fresh). False, after saying so and
    // stopping the operation, when there is none to be had (a file or a link
    // stands in its place, or it cannot be made).
    bool Destination(const DosDirHandle& into, const DosDirEntry& dir, bool intoFresh, DosDirHandle& out,
                     bool& fresh) {
        OpContext& c = ctx();
        // After a failed try, even a fresh directory may hold what that try made.
        for (bool look = !intoFresh;; look = true) {
            fresh = false;
            ClearHostError();
            DosDirEntry there;
            if (look && FindThere(into, dir, there)) {
                // A file or a link in the directory's place is never replaced nor gone through.
                const char* taken = there.symlink ? "A link has that name"
                                    : !(there.attr & kAttrDirectory) ? "A file has that name"
                                                                     : nullptr;
                const DosCode rc = taken ? kDosAccessDenied : c.dos.OpenSubdirectory(into, there, out);
                if (rc == kDosOk) return true;
                if (!RetryCreate(into.Child(there.name), taken ? taken : FailureReasonText(rc))) return false;
                continue;
            }
            if (const DosCode rc = c.dos.MakeDirIn(into, dir.hostName, out); rc != kDosOk) {
                if (!RetryCreate(into.Child(dir.name), FailureReasonText(rc))) return false;
                continue;
            }
            fresh = true;
            if (tree.added) tree.added(out.DosPath());
            return true;
        }
    }

    // The source directory `entry` of the deepest source directory recreated
    // inside the deepest target directory (made there when missing) and
    // entered on both sides, listed: whether it was. followLink: the tree's
    // own directory as the user picked it, a link to a directory included (a
    // copy copies what it leads to).
    bool Enter(const DosDirEntry& entry, bool intoFresh, bool followLink = false) {
        OpContext& c = ctx();
        if (c.abortRequested) return false;
        DosDirHandle target;
        bool fresh = false;
        if (!Destination(targets.Top(), entry, intoFresh, target, fresh)) return false;
        DosDirHandle source;
        const DosDirHandle& parent = sources.Top();
        for (;;) {
            ClearHostError();
            const DosCode rc = followLink ? c.dos.OpenDirectory(parent.Child(entry.name), source)
                                          : c.dos.OpenSubdirectory(parent, entry, source);
            if (rc == kDosOk) break;
            if (!RetryUnreadable(parent.Child(entry.name), rc)) return false;
        }
        Made(target);
        if (IntoItself(source)) return false;
        CopyFrame f;
        f.entry = entry;
        f.fresh = fresh;
        if (!Listed(source, target, f.entries)) return false;
        sources.Push(std::move(source));
        targets.Push(std::move(target));
        frames.push_back(std::move(f));
        return true;
    }

    // The entries of a source directory, asked about until read; false when left unread.
    bool Listed(const DosDirHandle& source, const DosDirHandle& target, std::vector<DosDirEntry>& entries) {
        for (;;) {
            ClearHostError();
            const DosCode rc = List(source, target, entries);
            if (rc == kDosOk) return true;
            if (!RetryUnreadable(source.DosPath(), rc)) return false;
        }
    }

    // Leaves the deepest level on both sides; in a move its source directory is
    // removed once emptied.
    void Leave() {
        Land();
        OpContext& c = ctx();
        const CopyFrame done = std::move(frames.back());
        frames.pop_back();
        const DosCode sourceBack = sources.Pop(), targetBack = targets.Pop();
        if (frames.empty()) return;
        CopyFrame& up = frames.back();
        if (scope == TransferScope::ContentsOnly) run.Tick();
        if (sourceBack != kDosOk || targetBack != kDosOk) {
            // Moved or swapped while the walk was below it: the rest of it stays.
            up.lost = true;
            up.all = false;
            AskGoOn(move ? "Unable to move directory" : "Unable to copy the files of directory",
                    (sourceBack != kDosOk ? sources : targets).Top().DosPath(),
                    FailureReasonText(sourceBack != kDosOk ? sourceBack : targetBack));
            return;
        }
        const bool emptied = done.all && !done.lost;
        if (!move || !emptied || c.abortRequested) {
            up.all = false;
            return;
        }
        // Something that stays below was reported where it arose; only an
        // emptied directory that still cannot go is news.
        const DosDirHandle& parent = sources.Top();
        for (;;) {
            ClearHostError();
            const DosCode rc = c.dos.RemoveDirIn(parent, done.entry);
            if (rc == kDosOk) break;
            if (!RetryWanted("Unable to remove directory:|" + parent.Child(done.entry.name), FailureReasonText(rc))) {
                up.all = false;
                return;
            }
        }
        if (tree.removed) tree.removed(parent.Child(DosUpper(done.entry.name)));
    }

    // Goes through the levels on the stacks until only `floor` of them are left.
    void Drain(size_t floor) {
        while (frames.size() > floor) {
            if (ctx().abortRequested) return;
            CopyFrame& f = frames.back();
            if (!f.lost && f.next < f.entries.size()) {
                const size_t i = f.next++;
                Entry(f, i);
                continue;
            }
            Leave();
        }
    }

    // The tree `entry` of parent recreated inside into; whether (in a move) it is gone from the source.
    bool SourceTreeGoneAfterTransfer(DosDirHandle parent, const DosDirEntry& entry, DosDirHandle into,
                                     bool followLink) {
        Made(into);
        sources.Push(std::move(parent));
        targets.Push(std::move(into));
        frames.emplace_back();  // the tree's parents: only the tree's own entry is acted on
        StartWorkers(sources.Top(), targets.Top());
        if (!Enter(entry, false, followLink)) return false;
        Drain(1);
        Land();
        return move && frames.size() == 1 && frames.back().all && !ctx().abortRequested;
    }

    // Everything in source copied into target, which both stay.
    void Contents(DosDirHandle source, DosDirHandle target) {
        Made(target);
        CopyFrame f;
        if (IntoItself(source) || !Listed(source, target, f.entries)) return;
        StartWorkers(source, target);
        sources.Push(std::move(source));
        targets.Push(std::move(target));
        frames.push_back(std::move(f));
        Drain(0);
        Land();
    }

    // Whether the entries of `from` are listed by name alone: a copy, and a move
    // to another file system (each file is copied), read each file's attributes
    // from the file they open; a move by renames keeps what the directory search
    // reads (a renamed file's size counts in the progress).
    bool NamesOnly(const DosDirHandle& from, const DosDirHandle& to) const {
        return !move || from.Device() != to.Device();
    }

    // The entries of a source directory. A DOS code.
    DosCode List(const DosDirHandle& from, const DosDirHandle& to, std::vector<DosDirEntry>& entries) {
        entries.clear();
        if (NamesOnly(from, to)) return ListDosNamesAt(from.fd(), entries);
        DosFindState state;
        const DosCode rc = ctx().dos.FindFirstIn(from, "*.*", kAttrHidden | kAttrSystem | kAttrDirectory, state);
        if (rc == kDosNoMoreFiles || rc == kDosFileNotFound) return kDosOk;  // an empty directory
        if (rc != kDosOk) return rc;
        DosDirEntry e;
        while (ctx().dos.FindNext(state, e) == kDosOk)
            if (e.name != "." && e.name != ".." && !(e.attr & kAttrVolume)) entries.push_back(std::move(e));
        return kDosOk;
    }

    // A directory whose entries cannot be read is never passed over in
    // silence (its copy would be an empty directory): the user hears which and
    // why, and tries again, leaves it (in a move it stays) or stops. True for Retry.
    bool RetryUnreadable(const std::string& path, DosCode rc) {
        return RetryWanted(CannotReadText(ctx().dos, path), FailureReasonText(rc));
    }

    void AskGoOn(const std::string& what, const std::string& path, const std::string& why) {
        const std::string text = what + "|\"" + PathToFit(ShownPath(ctx().dos, path)) + "\"|(" + why + ")" +
                                 (move ? " It stays." : "") + " Continue?";
        if (ctx().ui.AskYesNo(text, OpAnswer::Yes) != OpAnswer::Yes) ctx().abortRequested = true;
    }

    // Entry i of the deepest source directory copied or moved, or entered.
    void Entry(CopyFrame& f, size_t i) {
        const DosDirEntry& e = f.entries[i];
        if ((e.attr & kAttrDirectory) && !e.symlink) {
            Land();
            // f moves when a level is entered: not used after this.
            const bool fresh = f.fresh;
            if (!Directory(e, fresh)) frames[frames.size() - 1].all = false;
            return;
        }
        if (scope == TransferScope::ContentsOnly && IsDescriptionFile(e.name)) {
            f.all = false;
        } else {
            // Without a description file there are no lines to read.
            if (!f.descriptions)
                f.descriptions = std::any_of(f.entries.begin(), f.entries.end(),
                                             [](const DosDirEntry& d) { return IsDescriptionFile(d.name); })
                                     ? ReadSourceDescriptions(ctx().dos, sources.Top().DosPath())
                                     : SourceDescriptions{};
            run.describe = [&f](const DosCopySource& s) { return DescriptionIn(*f.descriptions, s); };
            f.all &= File(sources.Top(), targets.Top(), e, f.fresh);
            run.describe = nullptr;
            // The description file itself may have gone with a move.
            if (IsDescriptionFile(e.name)) f.descriptions.reset();
        }
        if (scope == TransferScope::ContentsOnly) run.Tick();
    }

    // Enters a directory of the deepest source directory; false when it is
    // not entered (and so, in a move, stays).
    bool Directory(const DosDirEntry& dir, bool intoFresh) {
        if (!dir.mountPoint) return Enter(dir, intoFresh);
        // Another file system is never entered: its place is kept, empty, and
        // the user hears that its files stay out.
        DosDirHandle made;
        bool fresh = false;
        if (!Destination(targets.Top(), dir, intoFresh, made, fresh)) return false;
        AskGoOn(move ? "Unable to move directory" : "Unable to copy the files of directory", sources.Top().Child(dir.name),
                "another file system");
        return false;
    }

    // Whether (in a move) the file is gone from the source.
    bool File(const DosDirHandle& from, const DosDirHandle& to, const DosDirEntry& e, bool fresh) {
        if (workers) {
            // The lines of the files before it are in the target's description
            // file before that is copied, as when the files go one at a time.
            if (IsDescriptionFile(e.name)) Land();
            else do Collect(workers->Full());
                while (workers->Full());
            if (ctx().abortRequested) return false;
        }
        DosCopySource source = SourceInDir(HostDirOf(from), e);
        source.attrKnown = !NamesOnly(from, to);
        run.SetSource(std::move(source));
        // In a directory this operation made, only the walk puts names, one for
        // each source name; the description file is the one it may have written first.
        const bool unseen = fresh && !IsDescriptionFile(e.name);
        const DosHostDir toDir = HostDirOf(to);
        if (workers && SideBySide(toDir, e, fresh, unseen)) return true;
        return FileInHand(toDir, e, fresh, unseen, std::nullopt, {});
    }

    // The source in hand copied or moved to its target in toDir until it works
    // or the user answers the failure question. first: how a try made side by
    // side ended, at target (the first try); whether (in a move) the file is gone.
    bool FileInHand(const DosHostDir& toDir, const DosDirEntry& e, bool fresh, bool unseen,
                    std::optional<CopyOutcome> first, DosCopyTarget target) {
        OpContext& c = ctx();
        const auto attempt = [&](bool asked) {
            const int64_t bytesBefore = run.progress.bytesDone;
            CopyOutcome o;
            if (first) {
                o = *first;
                first.reset();
            } else {
                DosCode rc = kDosOk;
                if (unseen)
                    target = NewCopyTarget(toDir, run.source);
                else
                    rc = LocateCopyTarget(c.dos, toDir, run.source, !fresh, target);
                target.freshDirectory = fresh;
                if (rc != kDosOk) {
                    target.path = DosChildPath(toDir.path, e.name);
                    return CopyOutcome::CannotOpen(rc);
                }
                o = CopyOrMove(e, target, asked);
            }
            // Something was there after all (put there meanwhile, or a name the
            // target's file system does not tell from another): asked about as
            // usual. The copy that found the name taken only at its end counts for nothing.
            if (unseen && o.end == CopyEnd::Failed && !c.abortRequested &&
                LocateCopyTarget(c.dos, toDir, run.source, false, target) == kDosOk && target.exists) {
                run.progress.bytesDone = bytesBefore;
                target.freshDirectory = fresh;
                o = CopyOrMove(e, target, asked);
            }
            return o;
        };
        // A file left behind was asked about; Stop set AbortRequested.
        const FileStep step = CopyStep(run, attempt, [&](const CopyOutcome&) {
            const std::string& path = run.source.path;
            const Dos& dos = ctx().dos;
            if (move) return "Unable to copy file|" + ShownPathInBox(dos, path) + " to|" + ShownPathInBox(dos, target.path);
            return "Unable to copy|" + PathToFit(ShownPath(dos, path)) + " to|" + PathToFit(ShownPath(dos, target.path));
        });
        run.source.dir = nullptr;  // the directory is not held past this level
        run.progress.currentFile += 1;
        run.Tick();
        return step == FileStep::Done;
    }

    // A file copied side by side with others: what it needs for the rest of its copy once it ended.
    struct WalkJob final : CopyWorkers::Job {
        DosDirEntry entry;
        DosHostDir toDir;
        bool fresh = false;
        bool unseen = false;
        std::string description;
    };

    // Where each file's calls wait for another machine, a copy hands plain
    // files bound for a name nothing has yet to threads of their own: up to
    // CopyWorkers::Count() at once. The sources and targets directories stay
    // open meanwhile: every file in hand is taken back (Land) before the walk
    // enters or leaves a directory.
    void StartWorkers(const DosDirHandle& source, const DosDirHandle& target) {
        if (move || workers) return;
        int n = run.parallelFiles;
        if (n < 0) n = OnFileSystemThatWaits(source.fd()) || OnFileSystemThatWaits(target.fd()) ? CopyWorkers::kForRemote : 0;
        if (n < 2) return;
        workers = std::make_unique<CopyWorkers>(ctx().dos, n);
        if (workers->Count() == 0) workers.reset();
    }

    // Hands the source in hand to the workers when it can go there: a plain
    // file whose target name is free (in a directory the walk made, not even
    // looked up). Whether it went.
    bool SideBySide(const DosHostDir& toDir, const DosDirEntry& e, bool fresh, bool unseen) {
        if (e.symlink || IsDescriptionFile(e.name)) return false;
        auto job = std::make_unique<WalkJob>();
        if (unseen) {
            job->target = NewCopyTarget(toDir, run.source);
        } else if (LocateCopyTarget(ctx().dos, toDir, run.source, !fresh, job->target) != kDosOk || job->target.exists) {
            return false;  // asked about (or its failure told) here, as ever
        }
        job->target.freshDirectory = fresh;
        PrepareTargetDirectory(run, job->target);
        run.progress.target = job->target.path;
        job->source = run.source;
        job->entry = e;
        job->toDir = toDir;
        job->fresh = fresh;
        job->unseen = unseen;
        job->description = run.Description();
        workers->Add(std::move(job));
        run.source.dir = nullptr;  // held by the job alone
        return true;
    }

    // Takes back the files that ended (waiting for one when wait), each
    // finished as a file copied in hand is: its count, its description, and
    // for a failure the failure question, with Retry copying it here.
    void Collect(bool wait) {
        if (ctx().abortRequested) workers->Abandon();
        for (std::unique_ptr<CopyWorkers::Job>& done : workers->TakeFinished(wait ? 50 : 0)) {
            WalkJob& job = static_cast<WalkJob&>(*done);
            if (job.outcome.end == CopyEnd::Done) {
                run.progress.bytesDone += job.written.load();
                IgnoreError(CompleteCopiedFile(run, job.target, job.timeKept, job.description));  // a copy: nothing hangs on it
                run.progress.currentFile += 1;
            } else if (job.outcome.end == CopyEnd::Failed && !ctx().abortRequested) {
                // The question names this file and its own reason.
                const DosCopySource held = run.source;
                auto describe = std::exchange(run.describe, [&job](const DosCopySource&) { return job.description; });
                run.SetSource(job.source);
                SetHostError(job.hostError);
                IgnoreError(FileInHand(job.toDir, job.entry, job.fresh, job.unseen, job.outcome, job.target));
                run.describe = std::move(describe);
                run.SetSource(held);
            } else {
                run.progress.currentFile += 1;  // abandoned: an Esc or a Stop ended the operation
            }
        }
        run.bytesInFlight = workers->BytesInHand();
        run.Tick();
    }

    // Takes back every file in hand.
    void Land() {
        while (workers && workers->InHand() > 0) Collect(true);
    }

    CopyOutcome CopyOrMove(const DosDirEntry& e, const DosCopyTarget& target, bool asked) {
        if (move) return MoveOneFile(run, target, asked);
        return e.symlink ? CopyOneLink(run, target, asked) : CopyOneFile(run, target, false, asked);
    }
};

bool CanRunOnDirectory(const OpContext& ctx) {
    const Panel& panel = ctx.active;
    const FileEntry* current = panel.Current();
    return panel.ListsFiles() && current && current->IsDirectory() && panel.selectedCount == 0 &&
           ctx.session.inputMode != SessionRecord::kInputSpeedSearch;
}

// Why a tree command pressed in a file panel does not start, so that the key is
// never silently ignored; empty where another panel kind takes no tree command.
std::string WhyNotOnDirectory(const OpContext& ctx, const std::string& command, bool wholeDirectory) {
    const Panel& panel = ctx.active;
    const FileEntry* current = panel.Current();
    if (!panel.ListsFiles() || !current || ctx.session.inputMode == SessionRecord::kInputSpeedSearch) return {};
    if (panel.selectedCount > 0) return command + " does not work on a|selection: unselect the files first.";
    if (current->IsDirectory()) return {};
    if (wholeDirectory)
        return command + " copies the directory shown|in the panel: put the cursor on a|directory entry (\"..\" will do).";
    return command + " works on a directory:|put the cursor on one first.";
}

bool SpaceShort(OpContext& ctx, const std::string& dest, const TreeCount& count) {
    DosDiskSpace space;
    if (dest.empty() || ctx.dos.DiskSpaceAt(dest, space) != kDosOk) return false;
    return space.freeBytes < static_cast<uint64_t>(count.allocated > 0 ? count.allocated : 0);
}

OpResult Finish(CopyDialogs& dialogs, OpContext& ctx, std::string locate = {}) {
    ctx.abortRequested = false;
    dialogs.Close();
    return Refresh(kRefreshEverything, std::move(locate));
}

template <typename Run>
OpResult WithDialogs(OpContext& ctx, Run run) {
    const std::unique_ptr<CopyDialogs> dialogs = ctx.ui.OpenCopyDialogs(ctx);
    if (!dialogs) return Refresh(kRefreshNothing);
    StoredTreeServices tree(ctx);
    return run(*dialogs, tree.Services());
}

}  // namespace

StoredTreeServices::StoredTreeServices(OpContext& ctx) : ctx_(ctx), edit_(ctx.dos) {
    services_.added = [this](const std::string& p) { edit_.Added(p); };
    services_.removed = [this](const std::string& p) { edit_.Removed(p); };
    services_.renamed = [this](const std::string& from, const std::string& to) { edit_.Renamed(from, to); };
    services_.treeSize = [this](const std::string& p) {
        const TreeSizeTotals t = TreeSize(ctx_, true, p);
        TreeCount count;
        count.aborted = t.Aborted();
        count.allocated = t.allocated;
        count.bytes = t.bytes;
        count.files = static_cast<int>(t.files);
        count.directories = static_cast<int>(t.directories);
        return count;
    };
}

StoredTreeServices::~StoredTreeServices() { IgnoreError(edit_.Save()); }  // only a cache: the tree window rescans a stale one

OpResult CopyTreeCommand(OpContext& ctx) {
    return WithDialogs(ctx, [&](CopyDialogs& d, const TreeServices& t) { return CopyTreeFiles(ctx, d, t, false); });
}

OpResult MoveTreeCommand(OpContext& ctx) {
    return WithDialogs(ctx, [&](CopyDialogs& d, const TreeServices& t) { return CopyTreeFiles(ctx, d, t, true); });
}

OpResult DirectoryCopyCommand(OpContext& ctx) {
    return WithDialogs(ctx, [&](CopyDialogs& d, const TreeServices& t) { return DirectoryCopyFiles(ctx, d, t); });
}

namespace {

// Opens a starting directory of a walk, asking about a failure with text:
// whether it was opened. Each is one name in question, so Skip ends the
// operation as Stop does; neither is ever passed over in silence.
bool OpenStart(OpContext& ctx, const std::string& text, const std::function<DosCode()>& open) {
    FailurePolicy once(ctx.ui, ctx.abortRequested, false);
    const FileStep step = once.Run(text, open);
    if (step == FileStep::Stop) ctx.abortRequested = true;
    return step == FileStep::Done;
}

}  // namespace

bool CopyTreeLevel(CopyRun& run, const TreeServices& tree, bool move, const std::string& src,
                   const std::string& destParent) {
    OpContext& ctx = run.ctx;
    const Dos& dos = ctx.dos;
    DosDirHandle parent, into;
    std::string name;
    DosDirEntry entry;
    const bool source = OpenStart(ctx, CannotReadText(ctx.dos, src), [&] {
        DosCode rc = dos.OpenParent(src, parent, name);
        if (rc == kDosOk) rc = dos.GetEntryIn(parent, name, entry);
        if (rc == kDosOk && !(entry.attr & kAttrDirectory)) rc = kDosPathNotFound;
        return rc;
    });
    if (!source) return false;
    if (!OpenStart(ctx, CannotCreateText(ctx.dos, DosChildPath(destParent, entry.name)),
                   [&] { return dos.OpenDirectory(destParent, into); }))
        return false;
    // A moved link to a directory goes as the link (see CopyTreeFiles): only a copy reads through it.
    if (move && entry.symlink) return false;
    return TreeTransfer(run, tree, move, TransferScope::WholeTree)
        .SourceTreeGoneAfterTransfer(std::move(parent), entry, std::move(into), entry.symlink);
}

void CopyDirectoryLevel(CopyRun& run, const TreeServices& tree, const std::string& src, const std::string& dst) {
    OpContext& ctx = run.ctx;
    DosDirHandle from, to;
    if (!OpenStart(ctx, CannotReadText(ctx.dos, src), [&] { return ctx.dos.OpenDirectory(src, from); })) return;
    if (!OpenStart(ctx, CannotCreateText(ctx.dos, dst), [&] { return ctx.dos.OpenDirectory(dst, to); })) return;
    TreeTransfer(run, tree, false, TransferScope::ContentsOnly).Contents(std::move(from), std::move(to));
}

OpResult CopyTreeFiles(OpContext& ctx, CopyDialogs& dialogs, const TreeServices& tree, bool move) {
    if (!CanRunOnDirectory(ctx)) return OpResult{kRefreshNothing, {}, WhyNotOnDirectory(ctx, move ? "Move Tree" : "Copy Tree", false), false};
    const std::string name = ctx.active.Current()->name;
    if (name == "." || name == "..") return Refresh(kRefreshNothing);
    const std::string panelDir = ctx.active.path;
    const FileEntry picked = *ctx.active.Current();

    CopyRun run(ctx);
    run.overwriteAll = false;
    PrefillTargetPath(ctx, false);
    const DestinationRequest request{move ? "Move Tree" : "Copy Tree",
                                     std::string(move ? "Move" : "Copy") + " the tree \"" + name + "\" to:",
                                     move ? kHelpMoveTree : kHelpCopyTree};
    if (!AskDestination(ctx, dialogs, request)) {
        dialogs.Close();
        return Refresh(kRefreshNothing);
    }
    // The directory the panel listed, under the name it has now (its alias may
    // have been numbered anew); one that another has replaced is left alone.
    std::string source;
    if (const DosCode rc = PickedPath(ctx.dos, ctx.active, picked, source); rc != kDosOk) {
        FailurePolicy once(ctx.ui, ctx.abortRequested, false);
        IgnoreError(once.AskWithReason(CannotReadText(ctx.dos, panelDir + name), PickedFailureReason(rc)));  // one tree: every answer ends it
        return Finish(dialogs, ctx);
    }
    const std::string typed = WithoutTrailingBackslash(ctx.session.TargetPath);
    const std::string dest = ctx.dos.ExpandPath(typed);
    if (!IsBareDrive(typed)) {
        if (!DosIsDirectory(ctx.dos, dest)) {
            if (StartsWithText(DosUpper(WithTrailingBackslash(dest)), DosUpper(panelDir)))
                ctx.ui.Message(kIntoItself);
            else
                CopyIntoArchive(ctx, typed);
            return Finish(dialogs, ctx);
        }
        if (SameDosDirectory(ctx.dos, dest, panelDir)) {
            ctx.ui.Message(kTreeOverThemselves);
            ctx.ui.Message(typed + "|" + panelDir);
            return Finish(dialogs, ctx);
        }
    }
    // The walk must never meet its own output.
    if (DosDirInside(ctx.dos, dest, source)) {
        ctx.ui.Message(kIntoItself);
        return Finish(dialogs, ctx);
    }
    DosCopySource dir;
    DosHostDir into;
    DosCopyTarget target;
    // One name is in question: Skip and Stop both end the operation.
    FailurePolicy once(ctx.ui, ctx.abortRequested, false);
    const FileStep located = once.Run(CannotCreateText(ctx.dos, DosChildPath(dest, name)), [&] {
        DosCode rc = LocateCopySource(ctx.dos, source, dir);
        if (rc == kDosOk) rc = ResolveDosDir(ctx.dos, dest, into);
        if (rc == kDosOk) rc = LocateCopyTarget(ctx.dos, into, dir, true, target);
        return rc;
    });
    if (located != FileStep::Done) return Finish(dialogs, ctx);
    if (SameFile(dir, target)) {
        ctx.ui.Message(kTreeOverThemselves);
        return Finish(dialogs, ctx);
    }

    // A link to a directory moves as the link, as mv moves it: one rename, or
    // across file systems a new link; never the files it leads to.
    if (move && dir.symlink) {
        run.SetSource(std::move(dir));
        run.progress.totalFiles = 1;
        run.progress.currentFile = 1;
        run.failures.SetSeveral(false);
        const FileStep step = CopyStep(
            run, [&](bool asked) { return MoveOneFile(run, target, asked); },
            [&](const CopyOutcome& o) {
                return "Error " + std::to_string(CopyErrorNumber(o)) + " - Unable to move|" + source + " to|" +
                       target.path;
            });
        return Finish(dialogs, ctx, step == FileStep::Done ? name : std::string());
    }
    // On one file system a tree that is not there yet moves in one rename, as mv moves it.
    // Only another file system calls for copying the tree and erasing it; any
    // other refusal is the user's to know and answer, with nothing copied. A
    // retry looks again first: what came in the target's place meanwhile is
    // never renamed over, the tree then goes in file by file.
    while (move && !target.exists) {
        ClearHostError();
        const DosCode rc = RenameOverDosTarget(ctx.dos, dir, target);
        if (rc == kDosOk) {
            if (tree.renamed) tree.renamed(source, TargetDosPath(ctx.dos, target));
            return Finish(dialogs, ctx, name);
        }
        if (rc == kDosNotSameDevice) break;
        const std::string text = "Error " + std::to_string(DosErrorNumber(rc)) + " - Unable to move|" + source + " to|" + target.path;
        if (once.Ask(text, rc) != FileStep::Retry) return Finish(dialogs, ctx);
        const FileStep again = once.Run(CannotCreateText(ctx.dos, DosChildPath(dest, name)),
                                        [&] { return LocateCopyTarget(ctx.dos, into, dir, true, target); });
        if (again != FileStep::Done) return Finish(dialogs, ctx);
    }

    ctx.abortRequested = false;
    const TreeCount count = tree.treeSize(source);
    if (count.aborted) return Finish(dialogs, ctx);
    if (SpaceShort(ctx, dest, count) && !AskInsufficientSpace(ctx)) return Finish(dialogs, ctx);
    run.view = dialogs.Progress();
    run.progress.totalFiles = count.files;
    run.progress.totalBytes = count.bytes;
    run.progress.currentFile = 1;
    // Whatever stays of a moved tree was reported where it stayed.
    IgnoreError(CopyTreeLevel(run, tree, move, source, dest));
    return Finish(dialogs, ctx, name);
}

OpResult DirectoryCopyFiles(OpContext& ctx, CopyDialogs& dialogs, const TreeServices& tree) {
    if (!CanRunOnDirectory(ctx)) return OpResult{kRefreshNothing, {}, WhyNotOnDirectory(ctx, "Directory Copy", true), false};
    const Panel& panel = ctx.active;
    if (panel.Count() == 1 && panel.entries[0].name == "..") return Refresh(kRefreshNothing);
    const std::string panelDir = panel.path;

    ctx.abortRequested = false;
    const TreeCount count = tree.treeSize(panelDir);
    if (count.aborted) {
        ctx.abortRequested = false;
        return Refresh(kRefreshNothing);
    }
    const std::string what =
        std::to_string(count.files) + " files and " + std::to_string(count.directories - 1) + " directories";
    CopyRun run(ctx);
    run.overwriteAll = false;
    PrefillTargetPath(ctx, false);
    if (!AskDestination(ctx, dialogs, {"Directory Copy", "Copy " + what + " to:", kHelpDirectoryCopy})) {
        dialogs.Close();
        return Refresh(kRefreshNothing);
    }
    const std::string typed = WithoutTrailingBackslash(ctx.session.TargetPath);
    const std::string dest = ctx.dos.ExpandPath(typed);
    if (!IsBareDrive(typed)) {
        DosDirEntry e;
        if (ctx.dos.GetEntry(dest, e) != kDosOk) {
            ctx.ui.Message("Destination directory not found.");
            return Finish(dialogs, ctx);
        }
        if (!DosIsDirectory(ctx.dos, dest)) {
            ctx.ui.Message("Unable to copy " + what + " to|" + typed + "|because it is not a directory.");
            return Finish(dialogs, ctx);
        }
    }
    if (SameDosDirectory(ctx.dos, dest, panelDir)) {
        // Two lines: with the counts the sentence is wider than a message box.
        ctx.ui.Message("Unable to copy " + what + "|over themselves.");
        return Finish(dialogs, ctx);
    }
    if (SpaceShort(ctx, dest, count) && !AskInsufficientSpace(ctx)) return Finish(dialogs, ctx);
    if (DosDirInside(ctx.dos, dest, panelDir)) {
        ctx.ui.Message(kIntoItself);
        return Finish(dialogs, ctx);
    }
    ctx.abortRequested = false;
    run.view = dialogs.Progress();
    run.progress.totalFiles = count.files;
    run.progress.totalBytes = count.bytes;
    run.progress.currentFile = 1;
    CopyDirectoryLevel(run, tree, panelDir, dest);
    return Finish(dialogs, ctx);
}

}  // namespace wyn
