#include "fm/operations/copy_engine.h"

#include <cerrno>

#include "common/path_in_text.h"
#include "fm/file_services/descriptions.h"
#include "fm/file_services/shown_path.h"
#include "fm/file_services/wipe.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/drive_map.h"

namespace wyn {

namespace {

constexpr const char* kOverThemselves = "Cannot copy files|over themselves.";

// False (after asking) when the target's line could not be written. A
// failure goes through the operation's failure question, with its reason,
// once for each directory: a thousand files into a directory whose
// description file is read-only are one question, not a thousand.
bool WriteDescription(CopyRun& run, const std::string& target, const std::string& description) {
    const std::string dir(DirOf(target));
    if (run.descriptionsRefused.contains(dir)) return false;
    const FileStep step = run.failures.Run("Unable to write the description of|" + PathToFit(ShownPath(run.ctx.dos, target)),
                                           [&] { return SetDescription(run.ctx.dos, target, description); });
    if (step == FileStep::Done) return true;
    run.descriptionsRefused.insert(dir);
    return false;
}

// Something a stopped run may have left that cannot be proven ours: kept, and the user told.
void NameLeftover(OpContext& ctx, const std::string& hostPath) {
    const std::optional<std::string> shown = ctx.dos.DosPathOf(hostPath);
    ctx.ui.Message("An earlier run that was stopped may have left|" + PathToFit(shown ? *shown : hostPath) +
                   "|It is kept: delete it if it is not yours.");
}

// sourceAttr and opened (when given) receive the attributes the source had
// when it was opened and what the copy saw of it then.
// asMove: the copy of a move, which replaces a read-only target as the rename
// would (its overwrite question was answered) and keeps what mv keeps.
CopyOutcome CopyData(CopyRun& run, const DosCopyTarget& target, bool durable, const std::string& description,
                     bool& described, uint8_t* sourceAttr = nullptr, DosSourceState* opened = nullptr,
                     bool asMove = false);

// The copy of a link inside a tree: the link itself, never what it points to.
CopyOutcome CopyLinkOnly(CopyRun& run, const DosCopyTarget& target) {
    return CopyOutcome::Of(CopyDosSymlink(run.ctx.dos, run.source, target));
}

}  // namespace

void CopyRun::Start() {
    overwriteAll = false;
    descriptionsRefused.clear();
    timeNotKeptTold = false;
    failures.Reset();
    sweep.Restart();
    ctx.abortRequested = false;
}

void CopyRun::SetSource(DosCopySource s) {
    source = std::move(s);
    progress.source = source.path;
}

DosCode CopyRun::SetSource(std::string_view path) {
    DosCopySource s;
    const DosCode rc = LocateCopySource(ctx.dos, path, s);
    if (rc != kDosOk) s.path = std::string(path);
    SetSource(std::move(s));
    return rc;
}

std::string CopyRun::Description() const { return describe ? describe(source) : GetDescription(ctx.dos, source.path); }

void CopyRun::Tick() {
    if (!ctx.ui.ProgressDue()) return;
    if (view && bytesInFlight == 0) view->Show(progress, fileSize, fileWritten);
    if (view && bytesInFlight != 0) {
        CopyProgress shown = progress;
        shown.bytesDone += bytesInFlight;
        view->Show(shown, fileSize, fileWritten);
    }
    ctx.ui.Idle();
    if (EscWaiting(ctx.ui) && AskAbort(ctx.ui)) ctx.abortRequested = true;
}

SourceDescriptions ReadSourceDescriptions(const Dos& dos, const std::string& dosDir) {
    SourceDescriptions out;
    for (const std::string& line : ReadDescriptionFile(dos, WithTrailingBackslash(dosDir)))
        out.emplace(DescribedName(line), DescriptionText(line));
    return out;
}

std::string DescriptionIn(const SourceDescriptions& lines, const DosCopySource& s) {
    auto it = lines.find(DescriptionKey(s.name, HostBaseName(s.hostPath)));
    if (it == lines.end()) it = lines.find(AsciiUpper(s.name));
    return it == lines.end() ? std::string() : it->second;
}

std::string TargetDosPath(const Dos& dos, const DosCopyTarget& target) {
    if (target.plainName) return target.path;
    const std::optional<std::string> shown = dos.DosPathOf(target.hostPath);
    return shown ? dos.ExpandPath(*shown) : target.path;
}

bool AskOverwrite(CopyRun& run, const DosCopyTarget& target) {
    if (run.overwriteAll) return run.overwriteAnswered = true;
    // The window names the file asked about, not one shown before it (redraws are throttled).
    if (run.view) run.view->Show(run.progress, run.fileSize, run.fileWritten);
    // A link says so, and where it leads: what is overwritten may be far from the name.
    // The box has three lines, so the target shares the second with the words.
    const std::string question =
        target.link ? ShownPathInBox(run.ctx.dos, target.path) + "|is a symbolic link to " +
                          PathToFit(Cp437FromUtf8Lossy(target.linkText, '?')) + "|Okay to overwrite?"
                    : ShownPathInBox(run.ctx.dos, target.path) + "|already exists.|Okay to overwrite?";
    switch (run.ctx.ui.AskYesNoCancelAll(question, OpAnswer::No)) {
        case OpAnswer::Yes: return run.overwriteAnswered = true;
        case OpAnswer::All: run.overwriteAll = true; return run.overwriteAnswered = true;
        case OpAnswer::Cancel: run.ctx.abortRequested = true; return false;
        case OpAnswer::No: break;
    }
    return false;
}

void PrepareTargetDirectory(CopyRun& run, const DosCopyTarget& target) {
    if (target.freshDirectory) return;
    for (const std::string& left : run.sweep.Before(run.ctx.dos, target.hostPath)) NameLeftover(run.ctx, left);
}

bool CompleteCopiedFile(CopyRun& run, const DosCopyTarget& target, bool timeKept, const std::string& description) {
    if (!timeKept && !run.timeNotKeptTold) {
        // Said once: a run over many such files is not a message per file.
        run.timeNotKeptTold = true;
        run.ctx.ui.Message(PathToFit(ShownPath(run.ctx.dos, target.path)) +
                           "|was written, but its date and time|could not be kept (Access denied).");
    }
    return description.empty() || WriteDescription(run, TargetDosPath(run.ctx.dos, target), description);
}

CopyOutcome CopyFileContent(DosFileCopy& copy, const DosCopySource& src, const DosCopyTarget& target, bool durable,
                            bool asMove, const ContentWatch& watch) {
    if (const DosCode rc = copy.Open(src, target, asMove, asMove); rc != kDosOk) return CopyOutcome::CannotOpen(rc);
    if (watch.opened) watch.opened(copy);
    const auto stopped = [&] { return watch.stopped && watch.stopped(); };
    while (!stopped()) {
        uint64_t n = 0;
        if (const DosCode rc = copy.Step(n); rc != kDosOk) return CopyOutcome::Failed(rc);  // the copy removes its output
        if (n == 0) break;
        if (watch.piece) watch.piece(n);
    }
    if (stopped()) return CopyOutcome::Skipped();  // abandoned: the partial target goes with the copy
    return CopyOutcome::Of(copy.Finish(durable));
}

CopyOutcome CopyOneFile(CopyRun& run, const DosCopyTarget& target, bool durable, bool asked) {
    OpContext& ctx = run.ctx;
    CopyProgress& p = run.progress;
    p.target = target.path;
    if (SameFile(run.source, target)) {
        ctx.ui.Message(kOverThemselves);
        return CopyOutcome::Skipped();
    }
    const std::string description = run.Description();
    if (target.exists && !asked && !AskOverwrite(run, target)) return CopyOutcome::Skipped();
    bool described = true;
    return CopyData(run, target, durable, description, described);
}

namespace {

CopyOutcome CopyData(CopyRun& run, const DosCopyTarget& target, bool durable, const std::string& description,
                     bool& described, uint8_t* sourceAttr, DosSourceState* opened, bool asMove) {
    OpContext& ctx = run.ctx;
    CopyProgress& p = run.progress;
    PrepareTargetDirectory(run, target);
    DosFileCopy copy(ctx.dos);
    ContentWatch watch;
    watch.opened = [&](const DosFileCopy& c) {
        if (sourceAttr) *sourceAttr = c.SourceAttr();
        if (opened) *opened = c.SourceState();
        run.fileSize = static_cast<int64_t>(c.SourceSize());
        run.fileWritten = 0;
        run.Tick();
    };
    watch.piece = [&](uint64_t n) {
        run.fileWritten += static_cast<int64_t>(n);
        p.bytesDone += static_cast<int64_t>(n);
        run.Tick();
    };
    watch.stopped = [&] { return ctx.abortRequested; };
    if (const CopyOutcome o = CopyFileContent(copy, run.source, target, durable, asMove, watch); o.end != CopyEnd::Done)
        return o;
    described = CompleteCopiedFile(run, target, copy.TimeKept(), description);
    return CopyOutcome::Done();
}

}  // namespace

DosCode EraseFile(const Dos& dos, std::string_view path, bool dropDescription) {
    DosDirEntry entry;
    if (const DosCode rc = dos.GetEntry(path, entry); rc != kDosOk) return rc;
    if (entry.attr & kAttrDirectory && !entry.symlink) return DosCodeFromErrno(EISDIR);  // as unlink refuses it
    const bool readOnly = !entry.symlink && (entry.attr & kAttrReadOnly);
    if (readOnly) {
        if (const DosCode rc = dos.SetAttr(path, static_cast<uint8_t>(entry.attr & ~kAttrReadOnly)); rc != kDosOk)
            return rc;
    }
    if (const DosCode rc = WipeAndErase(dos, path, WipeMethod::None); rc != kDosOk) {
        if (readOnly) IgnoreError(dos.SetAttr(path, entry.attr));  // the erase failure is what counts
        return rc;
    }
    // The line goes only once its file is gone; a stale line would name nothing.
    if (dropDescription) IgnoreError(RemoveDescription(dos, path, entry.hostName));
    return kDosOk;
}

namespace {

// The moved source's erase: one a walk found goes through the directory it was
// found in (a link in that directory's place never leads the erase elsewhere).
// attr: the source's attributes as last read (a walk that listed names alone
// has them from the copy's open).
DosCode EraseSource(const Dos& dos, const DosCopySource& src, uint8_t attr, bool dropDescription) {
    if (!src.dir) return EraseFile(dos, src.path, dropDescription);
    DosDirEntry e;
    e.name = src.name;
    e.hostName = HostBaseName(src.hostPath);
    e.symlink = src.symlink;
    e.device = src.device;
    e.inode = src.inode;
    e.attr = attr;
    const bool readOnly = !e.symlink && (e.attr & kAttrReadOnly);
    if (readOnly) {
        if (const DosCode rc = dos.SetAttrIn(*src.dir, e, static_cast<uint8_t>(e.attr & ~kAttrReadOnly)); rc != kDosOk)
            return rc;
    }
    if (const DosCode rc = dos.DeleteIn(*src.dir, e); rc != kDosOk) {
        if (readOnly) IgnoreError(dos.SetAttrIn(*src.dir, e, e.attr));  // the erase failure is what counts
        return rc;
    }
    if (dropDescription) IgnoreError(RemoveDescription(dos, src.path, e.hostName));  // a stale line names nothing
    return kDosOk;
}

}  // namespace

CopyOutcome MoveOneFile(CopyRun& run, const DosCopyTarget& target, bool asked) {
    OpContext& ctx = run.ctx;
    CopyProgress& p = run.progress;
    const DosCopySource& src = run.source;
    p.target = target.path;
    if (SameFile(src, target)) {
        // The same entry under its own name, its alias or another drive's path
        // is nothing to do; only other letters of its name are a rename.
        if (SameEntry(src, target)) {
            if (!RenamesOnlyTheCase(src, target)) return CopyOutcome::Skipped();
            const std::string description = run.Description();
            if (const DosCode rc = ctx.dos.Rename(src.path, target.path); rc != kDosOk) return CopyOutcome::Failed(rc);
            if (!description.empty()) IgnoreError(SetDescription(ctx.dos, target.path, description));  // same line
            p.bytesDone += static_cast<int64_t>(src.size);
            return CopyOutcome::Done();
        }
        ctx.ui.Message(kOverThemselves);
        return CopyOutcome::Skipped();
    }
    if (target.exists && !asked && !AskOverwrite(run, target)) return CopyOutcome::Skipped();
    const std::string description = run.Description();

    // The source's line moves only once the target has it; an empty text
    // drops the line of a replaced target, which went with its file.
    // Between two directories held open on different devices a rename can only
    // fail: the copy goes ahead without asking for it file after file.
    const bool apart = src.dir && target.dir && src.dir->Device() != target.dir->Device();
    const DosCode renamed = apart ? kDosNotSameDevice : RenameOverDosTarget(ctx.dos, src, target);
    if (renamed == kDosOk) {
        if ((!description.empty() || target.exists) &&
            WriteDescription(run, TargetDosPath(ctx.dos, target), description) && !description.empty())
            IgnoreError(RemoveDescription(ctx.dos, src.path, HostBaseName(src.hostPath)));  // the file is gone
        p.bytesDone += static_cast<int64_t>(src.size);
        return CopyOutcome::Done();
    }
    // Only another file system calls for a copy. Any other refusal (no right to
    // the source's directory, a busy or read-only entry) would leave the file in
    // both places or fail half-way: it is reported as it is, with nothing copied.
    if (renamed != kDosNotSameDevice) return CopyOutcome::Failed(renamed);
    // A directory is moved to another file system as a tree, by the caller.
    if (!src.symlink && (src.attr & kAttrDirectory)) return CopyOutcome::Failed(kDosNotSameDevice);
    // Another file system: copy, and erase the source only once the copy is safely on the disk.
    bool described = true;
    uint8_t attr = src.attr;
    DosSourceState opened;
    const CopyOutcome copied =
        src.symlink ? CopyLinkOnly(run, target)
                    : CopyData(run, target, true, description, described, &attr, &opened, true);
    if (copied.end != CopyEnd::Done) return copied;
    // The source goes only while its name holds the very file copied, as it was
    // copied: one changed or put in its place since is newer than the copy.
    if (const DosCode rc = CheckSourceUnchanged(src, opened); rc != kDosOk) return CopyOutcome::Failed(rc);
    if (target.exists && description.empty())
        IgnoreError(SetDescription(ctx.dos, TargetDosPath(ctx.dos, target), ""));  // the old target's line
    // The file is now in both places; a retry copies it over its own copy again and erases once more.
    return CopyOutcome::Of(EraseSource(ctx.dos, src, attr, described && !description.empty()));
}

CopyOutcome CopyOneLink(CopyRun& run, const DosCopyTarget& target, bool asked) {
    run.progress.target = target.path;
    if (target.exists && !asked && !AskOverwrite(run, target)) return CopyOutcome::Skipped();
    return CopyLinkOnly(run, target);
}

int CopyErrorNumber(const CopyOutcome& o) {
    return o.dosCode == kDosDiskWriteError ? 1 : DosErrorNumber(o.dosCode);
}

FileStep CopyStep(CopyRun& run, const std::function<CopyOutcome(bool asked)>& attempt,
                  const std::function<std::string(const CopyOutcome&)>& failureText) {
    const int64_t bytesBefore = run.progress.bytesDone;
    run.overwriteAnswered = false;
    for (;;) {
        ClearHostError();
        const CopyOutcome o = attempt(run.overwriteAnswered);
        if (o.end == CopyEnd::Done) return FileStep::Done;
        if (o.end == CopyEnd::Skipped) return FileStep::Skipped;
        // What the failed try wrote is gone with it, and so is its count.
        run.progress.bytesDone = bytesBefore;
        // The window behind the question shows the file it is about, whatever the
        // throttled redraws last painted.
        if (run.view) run.view->Show(run.progress, run.fileSize, run.fileWritten);
        const FileStep step = o.reason.empty() ? run.failures.Ask(failureText(o), o.dosCode)
                                               : run.failures.AskWithReason(failureText(o), o.reason);
        if (step == FileStep::Retry) continue;
        return step;
    }
}

}  // namespace wyn
