#include "fm/operations/copy_commands.h"

#include <memory>
#include <optional>
#include <vector>

#include "common/command_table.h"
#include "common/config/session_record.h"
#include "fm/file_services/descriptions.h"
#include "fm/file_services/shown_path.h"
#include "fm/operations/copy_archive.h"
#include "fm/operations/copy_engine.h"
#include "fm/operations/copy_tree.h"
#include "fm/operation_support/copy_view.h"
#include "fm/operation_support/picked_entry.h"
#include "fm/operation_support/tree_cache.h"
#include "fm/panels/panel.h"
#include "fm/panels/panel_format.h"
#include "kit/text_cells.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/dos_path.h"

namespace wyn {

namespace {

constexpr int kHelpCopy = CommandHelpTopic(CommandCode::Copy);
constexpr size_t kTargetLen = SessionRecord::kTargetLen;


std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// The entry as a prompt names it: in the Long names mode by its host name (as
// the code page shows it, cut to the window's line), else by its DOS name.
std::string PromptName(const Panel& panel, const FileEntry& e) {
    constexpr size_t kPromptNameMax = 36;
    if (!panel.longNames) return Quoted(e.name);
    return Quoted(FitTextCells(e.HostName(), kPromptNameMax));  // UTF-8: the dialog shows it a character to a cell
}

// The file the destination names for the source: inside it when it is a
// directory (a bare drive is one), else the destination itself.
DosCode TargetFor(const Dos& dos, const std::string& dest, const DosCopySource& source, DosCopyTarget& out) {
    if (!DosIsDirectory(dos, dest)) return LocateNamedTarget(dos, dest, out);
    DosHostDir dir;
    if (const DosCode rc = ResolveDosDir(dos, dest, dir); rc != kDosOk) return rc;
    return LocateCopyTarget(dos, dir, source, true, out);
}

// The selected entries in list order.
std::vector<FileEntry*> Selected(Panel& p) {
    std::vector<FileEntry*> out;
    for (FileEntry& e : p.entries)
        if (e.selected) out.push_back(&e);
    return out;
}

void Unselect(Panel& p, FileEntry& e) { p.Select(e, false); }

// A picked entry that could not be found again as it was listed.
CopyOutcome PickFailed(DosCode rc) {
    CopyOutcome o = CopyOutcome::CannotOpen(rc);
    o.reason = PickedFailureReason(rc);
    return o;
}

// The panel's directory held open for a command: each picked entry becomes the
// source as the listing showed it, found again by its host name and identity.
class PickedSources {
public:
    PickedSources(OpContext& ctx, const Panel& panel) : ctx_(ctx), panelPath_(panel.path) {}

    // Makes the run's source the picked entry; a DOS code (kDosEntryReplaced when
    // another file has its name now). Retried, it looks again.
    DosCode Set(CopyRun& run, const FileEntry& picked) {
        if (!dir_.IsOpen()) {
            if (const DosCode rc = ctx_.dos.OpenDirectory(panelPath_, dir_); rc != kDosOk) {
                IgnoreError(run.SetSource(panelPath_ + picked.name));  // only for the message: the failure is rc
                return rc;
            }
        }
        DosDirEntry now;
        if (const DosCode rc = FindPicked(ctx_.dos, dir_, picked, now); rc != kDosOk) {
            DosCopySource shown;
            shown.path = panelPath_ + picked.name;
            run.SetSource(std::move(shown));
            return rc;
        }
        DosCopySource source = SourceInDir(HostDirOf(dir_), now);
        // Named as the panel shows it, unless its alias has been numbered anew.
        if (DosUpper(now.name) == DosUpper(picked.name)) {
            source.path = panelPath_ + picked.name;
            source.name = picked.name;
        }
        run.SetSource(std::move(source));
        return kDosOk;
    }

private:
    OpContext& ctx_;
    std::string panelPath_;
    DosDirHandle dir_;
};

// The estimate before several files are copied: each size rounded up to whole sectors.
bool SpaceLooksShort(OpContext& ctx, const std::string& dest, const std::vector<FileEntry*>& files) {
    DosDiskSpace space;
    if (dest.empty() || ctx.dos.DiskSpaceAt(dest, space) != kDosOk) return false;
    const uint64_t sector = space.bytesPerSector ? space.bytesPerSector : 512;
    uint64_t need = 0;
    for (const FileEntry* e : files) {
        const uint64_t size = e->size > 0 ? static_cast<uint64_t>(e->size) : 0;
        need += (size + sector - 1) / sector * sector;
    }
    return space.freeBytes < need;
}

enum class Action { Copy, Move };

// Several selected files into the destination directory.
void CopyOrMoveSelected(OpContext& ctx, CopyDialogs& dialogs, Action action) {
    Panel& panel = ctx.active;
    std::vector<FileEntry*> files = Selected(panel);
    const std::string dest = ctx.dos.ExpandPath(ctx.session.TargetPath);
    CopyRun run(ctx, dialogs.Progress());
    run.Start();
    run.failures.SetSeveral(files.size() > 1);
    run.progress.totalFiles = static_cast<int>(files.size());
    for (const FileEntry* e : files) run.progress.totalBytes += e->size;
    if (SpaceLooksShort(ctx, dest, files) && !AskInsufficientSpace(ctx)) return;
    if (!DosIsDirectory(ctx.dos, dest)) {
        CopyIntoArchive(ctx, ctx.session.TargetPath);
        return;
    }
    // Every file would land on itself: say so once, not once per file.
    if (SameDosDirectory(ctx.dos, dest, panel.path)) {
        ctx.ui.Message("Cannot copy files|over themselves.");
        return;
    }
    const char* verb = action == Action::Copy ? "copy" : "move";
    // The destination held open: each file's name is looked up, made and
    // renamed into it through its descriptor, not its path walked again.
    DosDirHandle destHandle;
    if (ctx.dos.OpenDirectory(dest, destHandle) != kDosOk) return;  // it was a directory a moment ago
    const DosHostDir destDir = HostDirOf(destHandle);
    PickedSources sources(ctx, panel);
    // The source directory's descriptions, read once rather than looked up file by file.
    std::optional<SourceDescriptions> descriptions;
    run.describe = [&](const DosCopySource& s) {
        if (!descriptions) descriptions = ReadSourceDescriptions(ctx.dos, panel.path);
        return DescriptionIn(*descriptions, s);
    };
    for (FileEntry* e : files) {
        if (ctx.abortRequested) break;
        run.progress.currentFile += 1;
        DosCopyTarget target;
        const FileStep step = CopyStep(
            run,
            [&](bool asked) {
                DosCode rc = sources.Set(run, *e);
                if (rc != kDosOk) {
                    target.path = WithTrailingBackslash(dest) + e->name;
                    return PickFailed(rc);
                }
                if (rc = LocateCopyTarget(ctx.dos, destDir, run.source, true, target); rc != kDosOk) {
                    target.path = WithTrailingBackslash(dest) + e->name;
                    return CopyOutcome::CannotOpen(rc);
                }
                return action == Action::Copy ? CopyOneFile(run, target, false, asked)
                                              : MoveOneFile(run, target, asked);
            },
            [&](const CopyOutcome& o) {
                return "Error " + std::to_string(CopyErrorNumber(o)) + " - Unable to " + verb + " file|" +
                       ShownPathInBox(ctx.dos, run.progress.source) + " to|" + ShownPathInBox(ctx.dos, target.path);
            });
        if (step == FileStep::Done) {
            if (action == Action::Move && e->IsDirectory())
                TreeCacheRenamed(ctx.dos, run.source.path, TargetDosPath(ctx.dos, target));
            Unselect(panel, *e);
        }
        // The description file itself may have gone with a move.
        if (IsDescriptionFile(e->name)) descriptions.reset();
        run.Tick();
    }
    run.describe = nullptr;
}

// A directory F6 takes to another file system: moved as Move Tree moves it,
// into the directory the destination names, under its own name. A new name
// there is not what Move Tree does, and is said so.
CopyOutcome MoveDirectoryAcross(CopyRun& run, const DosCopyTarget& target) {
    std::string parent(DirOf(target.path));
    if (parent.size() > 3 && parent.back() == '\\') parent.pop_back();  // "C:\" keeps its backslash
    if (DosUpper(std::string(NameOf(target.path))) != DosUpper(run.source.name) || target.exists) {
        CopyOutcome o = CopyOutcome::Failed(kDosNotSameDevice);
        o.reason = "Another drive: move it into a directory there";
        return o;
    }
    const StoredTreeServices services(run.ctx);
    const bool gone = CopyTreeLevel(run, services.Services(), true, run.source.path, parent);
    // What stayed behind was asked about in the walk.
    return gone ? CopyOutcome::Done() : CopyOutcome::Skipped();
}

// The highlighted entry, copied or moved (renamed) to the destination.
std::string CopyOrMoveOne(OpContext& ctx, CopyDialogs& dialogs, const FileEntry& entry, Action action) {
    const std::string dest = ctx.dos.ExpandPath(ctx.session.TargetPath);
    CopyRun run(ctx, dialogs.Progress());
    run.Start();
    run.progress.totalFiles = 1;
    run.progress.totalBytes = entry.size;
    run.progress.currentFile = 1;
    // One file: Skip all would mean nothing.
    run.failures.SetSeveral(false);
    DosCopyTarget target;
    PickedSources sources(ctx, ctx.active);
    const FileStep step = CopyStep(
        run,
        [&](bool asked) {
            DosCode rc = sources.Set(run, entry);
            if (rc != kDosOk) {
                target.path = dest;
                return PickFailed(rc);
            }
            if (rc = TargetFor(ctx.dos, dest, run.source, target); rc != kDosOk) {
                target.path = dest;
                return CopyOutcome::CannotOpen(rc);
            }
            if (action == Action::Copy) return CopyOneFile(run, target, false, asked);
            const CopyOutcome moved = MoveOneFile(run, target, asked);
            if (moved.end == CopyEnd::Failed && moved.dosCode == kDosNotSameDevice && entry.IsDirectory() && !entry.link)
                return MoveDirectoryAcross(run, target);
            return moved;
        },
        [&](const CopyOutcome&) {
            return std::string(action == Action::Copy ? "Unable to copy file|" : "Unable to move file|") +
                   ShownPathInBox(ctx.dos, run.progress.source) + " to|" + ShownPathInBox(ctx.dos, target.path);
        });
    if (step != FileStep::Done) return {};
    const std::string now = TargetDosPath(ctx.dos, target);
    if (action == Action::Move && entry.IsDirectory()) TreeCacheRenamed(ctx.dos, run.source.path, now);
    return std::string(NameOf(now));
}

}  // namespace

bool AskDestination(OpContext& ctx, CopyDialogs& dialogs, const DestinationRequest& request) {
    std::string path = ctx.session.TargetPath;
    const bool ok = dialogs.AskDestination(request, path);
    ctx.session.inputMode = SessionRecord::kInputNormal;
    // A path of long names goes whole to the command (the record keeps what its field holds).
    if (path.size() > kTargetLen && !ctx.dos.LongNames()) path.resize(kTargetLen);
    ctx.session.TargetPath = path;
    return ok && !path.empty();
}

void PrefillTargetPath(OpContext& ctx, bool archiveToo) {
    const Panel& other = ctx.other;
    if (other.ListsFiles()) {
        std::string dir = other.path;
        // "C:" alone would be the drive's current directory, not its root.
        if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
        ctx.session.TargetPath = dir;
    } else if (archiveToo && other.mode == kPanelArchive) {
        ctx.session.TargetPath = other.path + other.rememberedName;
    }
    if (ctx.session.TargetPath.size() > kTargetLen) ctx.session.TargetPath.resize(kTargetLen);
}

bool AskInsufficientSpace(OpContext& ctx) {
    return ctx.ui.AskYesNo("Warning!  There may be insufficiant|space on the destination drive.|Do you wish to continue?",
                           OpAnswer::No) == OpAnswer::Yes;
}

OpResult CopyFiles(OpContext& ctx, CopyDialogs& dialogs) {
    Panel& panel = ctx.active;
    const bool archive = panel.mode == kPanelArchive;
    if (!panel.ListsFiles() && !archive) return Refresh(kRefreshNothing);
    const FileEntry* current = panel.Current();
    if (!current) return Refresh(kRefreshNothing);
    const bool several = panel.selectedCount > 0;
    // A folder of an archive is extracted with everything below it.
    if (!several && current->IsDirectory() && !(archive && panel.Markable(*current))) return Refresh(kRefreshNothing);

    PrefillTargetPath(ctx, true);
    const std::string what = several ? std::to_string(panel.selectedCount) + " files" : PromptName(panel, *current);
    const DestinationRequest request{"Copy Files", (archive ? "Decompress " : "Copy ") + what + " to:", kHelpCopy};
    if (!AskDestination(ctx, dialogs, request)) {
        dialogs.Close();
        return Refresh(kRefreshNothing);
    }
    if (archive) {
        ctx.abortRequested = false;
        CopyOutOfArchive(ctx, dialogs, ctx.session.TargetPath);
    } else if (several) {
        CopyOrMoveSelected(ctx, dialogs, Action::Copy);
    } else {
        CopyOrMoveOne(ctx, dialogs, *current, Action::Copy);
    }
    dialogs.Close();
    return Refresh(kRefreshEverything);
}

OpResult RenameMoveFiles(OpContext& ctx, CopyDialogs& dialogs) {
    Panel& panel = ctx.active;
    if (!panel.ListsFiles()) return Refresh(kRefreshNothing);
    const FileEntry* current = panel.Current();
    if (!current) return Refresh(kRefreshNothing);
    const bool several = panel.selectedCount > 0;
    if (!several && current->name == "..") return Refresh(kRefreshNothing);

    DestinationRequest request{"Rename/Move Files", "", kHelpCopy};
    if (several) {
        request.prompt = "Move " + std::to_string(panel.selectedCount) + " files to:";
        PrefillTargetPath(ctx, false);
    } else if (current->IsDirectory()) {
        request.prompt = "Rename directory " + PromptName(panel, *current) + " to:";
        request.directoryRename = true;
        ctx.session.TargetPath.clear();
    } else {
        request.prompt = "Rename file " + PromptName(panel, *current) + " to:";
        PrefillTargetPath(ctx, false);
    }
    const std::string highlighted = current->name;
    if (!AskDestination(ctx, dialogs, request)) {
        dialogs.Close();
        return Refresh(kRefreshNothing);
    }
    std::string locate = highlighted;
    if (several) {
        CopyOrMoveSelected(ctx, dialogs, Action::Move);
    } else {
        const std::string now = CopyOrMoveOne(ctx, dialogs, *current, Action::Move);
        if (!now.empty()) locate = now;
    }
    dialogs.Close();
    return Refresh(kRefreshEverything, locate);
}

OpResult CopyCommand(OpContext& ctx) {
    const std::unique_ptr<CopyDialogs> dialogs = ctx.ui.OpenCopyDialogs(ctx);
    if (!dialogs) return Refresh(kRefreshNothing);
    return CopyFiles(ctx, *dialogs);
}

OpResult RenameMoveCommand(OpContext& ctx) {
    const std::unique_ptr<CopyDialogs> dialogs = ctx.ui.OpenCopyDialogs(ctx);
    if (!dialogs) return Refresh(kRefreshNothing);
    return RenameMoveFiles(ctx, *dialogs);
}

}  // namespace wyn
