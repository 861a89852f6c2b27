/*
 * Extracts the chosen members of the archive shown in the active panel into a destination, working
 * on host paths. The member names and their byte total come from the panel, and the free space is
 * checked. ExtractHostMembers then runs with hooks that feed a CopyRun's progress, ask before
 * replacing, stop on an abort request and record the first failure. The closing message reports
 * damage or failures.
 */
#include "fm/ops/archive_extract.h"

#include <unordered_set>

#include "fm/ops/archiver_commands.h"
#include "fm/archive/host_extract.h"
#include "fm/ops/copy_commands.h"
#include "fm/ops/copy_engine.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"

namespace wyn {

namespace {

// Why a member was left out, as the closing message says it.
std::string Reason(int code) {
    switch (code) {
        case kRefusedPath: return "Its path leads outside|the destination.";
        case kRefusedLink: return "It is a link to a place|outside the destination.";
        case kRefusedType: return "It is a device or a pipe.";
        case kDosAccessDenied: return "Access denied.";
        case kDosDiskWriteError: return "The disk is full.";
        default: return "Error: " + std::to_string(code);
    }
}

}  // namespace

// Returns quietly when the destination is refused, no member is taken, or the user declines the
// space warning. A missing host path, or an archive that cannot be opened, gives the not-found
// message.
void ExtractArchiveMembers(OpContext& ctx, CopyDialogs& dialogs, const std::string& destination) {
    const std::optional<std::string> dest = DecompressDestination(ctx, destination);
    if (!dest) return;
    Panel& p = ctx.active;
    const std::string archive = p.path + p.rememberedName;
    const std::vector<FileEntry*> taken = TakeEntries(p);
    const std::vector<const FileEntry*> entries(taken.begin(), taken.end());
    int64_t total = 0;
    const std::vector<std::string> names = ArchivePanelMembers(ctx.dos, p, entries, nullptr, &total);
    if (names.empty()) return;

    const std::optional<std::string> archiveHost = ctx.dos.HostPath(archive);
    const std::optional<std::string> destHost = ctx.dos.HostPath(*dest);
    HostFileSource src;
    if (!archiveHost || !destHost || src.Open(*archiveHost) != kDosOk) {
        ctx.ui.Message("Archive file not found.||Name: " + archive);
        return;
    }
    DosDiskSpace space;
    // Only a successful free-space query can stop the extraction; when the query fails, the
    // extraction goes ahead unchecked.
    if (ctx.dos.DiskSpaceAt(*dest, space) == kDosOk && static_cast<uint64_t>(total) > space.freeBytes &&
        !AskInsufficientSpace(ctx))
        return;

    CopyRun run(ctx, dialogs.Progress());
    run.Start();
    run.progress.totalBytes = total;
    run.progress.totalFiles = static_cast<int>(names.size());
    std::string firstFailure;
    int failureCode = 0;
    ExtractHooks hooks;
    // Member names arrive as UTF-8 with '/' separators. Both this hook and begin turn them into
    // CP437 paths with '\\', so the overwrite question and the progress window name the
    // destination in DOS form.
    hooks.replace = [&](const std::string& shown) {
        DosCopyTarget target;
        target.path = *dest + Cp437FromUtf8Lossy(shown);
        for (char& c : target.path)
            if (c == '/') c = '\\';
        target.exists = true;
        return AskOverwrite(run, target);
    };
    hooks.begin = [&](const std::string& shown, int64_t size) {
        std::string inside = Cp437FromUtf8Lossy(shown);
        for (char& c : inside)
            if (c == '/') c = '\\';
        ++run.progress.currentFile;
        run.progress.source = p.rememberedName + ":\\" + inside;
        run.progress.target = *dest + inside;
        run.fileSize = size;
        run.fileWritten = 0;
        run.Tick();
        // Returning false stops the extraction; the same test in wrote stops it partway through a
        // file.
        return !ctx.abortRequested;
    };
    hooks.wrote = [&](int64_t bytes) {
        run.fileWritten += bytes;
        run.progress.bytesDone += bytes;
        run.Tick();
        return !ctx.abortRequested;
    };
    hooks.failed = [&](const std::string& shown, int code) {
        // Only the first failure is kept for the message; the rest show only in result.failures.
        if (!firstFailure.empty()) return;
        firstFailure = Cp437FromUtf8Lossy(shown);
        failureCode = code;
    };
    const std::unordered_set<std::string> wanted(names.begin(), names.end());
    const ExtractResult result = ExtractHostMembers(src, *destHost, &wanted, hooks);
    // Damage takes precedence over the failure count: when the archive is damaged, that message is
    // the only one shown.
    if (result.damaged) {
        ctx.ui.Message("The archive is damaged.|Members after the damage|were not extracted.");
    } else if (result.failures == 1) {
        ctx.ui.Message("\"" + firstFailure.substr(0, 40) + "\" was not extracted.|" + Reason(failureCode));
    } else if (result.failures > 1) {
        ctx.ui.Message(std::to_string(result.failures) + " members were not extracted,|the first \"" +
                       firstFailure.substr(0, 30) + "\":|" + Reason(failureCode));
    }
}

}  // namespace wyn
