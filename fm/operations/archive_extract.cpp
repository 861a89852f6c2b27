#include "fm/operations/archive_extract.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/path_in_text.h"
#include "fm/operations/archiver_commands.h"
#include "fm/operations/archiver_member_unpack.h"
#include "fm/archive/host_extract.h"
#include "fm/archive/member_data.h"
#include "fm/archive/member_key.h"
#include "fm/archive/member_names.h"
#include "fm/archive/zip_directory.h"
#include "fm/operations/copy_commands.h"
#include "fm/operations/copy_engine.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "fm/file_services/entry_reason.h"
#include "fm/operation_support/op_ui.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/proc/private_temp_dir.h"

namespace wyn {

namespace {

// Why a member was refused, as the closing message says it.
std::string Reason(Refusal refusal) {
    switch (refusal) {
        case Refusal::Path: return "Its path leads out of the destination.";
        case Refusal::Link: return "It is a link out of the destination.";
        case Refusal::Type: return "It is a device or a pipe.";
        case Refusal::Encrypted: return "It is encrypted.";
        case Refusal::Name: return "The archiver would misread its name.";
        case Refusal::None: break;
    }
    return {};
}

// A member's path below the destination in DOS terms ("/" becomes "\").
std::string DosInside(const std::string& shown) {
    std::string inside = Cp437FromUtf8Lossy(shown);
    for (char& c : inside)
        if (c == '/') c = '\\';
    return inside;
}

// The panel entry a member's path below the destination falls under (the member
// itself or the folder holding it), or null.
FileEntry* EntryOf(const std::vector<FileEntry*>& taken, const std::string& inside) {
    const std::string top = AsciiUpper(inside.substr(0, inside.find('\\')));
    for (FileEntry* e : taken)
        if (AsciiUpper(e->name) == top) return e;
    return nullptr;
}

// Whether some of the wanted ZIP members only their archiver unpacks: the methods of
// the first PKZIP versions (shrinking, reducing, imploding) and encrypted data, for
// which unzip asks the password in its window.
bool ZipNeedsItsArchiver(ArchiveSource& src, const std::unordered_set<std::string>& wanted) {
    constexpr uint16_t kEncrypted = 0x0001;
    for (const ZipEntry& z : ReadZipDirectory(src).entries) {
        if (!wanted.count(MemberKey(z.name))) continue;
        // Stored, deflated, bzip2, LZMA, Zstandard, XZ and PPMd data libarchive unpacks itself.
        switch (z.method) {
            case 0: case 8: case 12: case 14: case 93: case 95: case 98: break;
            default: return true;
        }
        if (z.flags & kEncrypted) return true;
    }
    return false;
}

}  // namespace

void ExtractArchiveMembers(OpContext& ctx, CopyDialogs& dialogs, const std::string& destination) {
    const std::optional<std::string> dest = DecompressDestination(ctx, destination);
    if (!dest) return;
    Panel& p = ctx.active;
    const std::string archive = p.path + p.rememberedName;
    const std::vector<FileEntry*> taken = TakeEntries(p);
    const std::vector<const FileEntry*> entries(taken.begin(), taken.end());
    int64_t total = 0;
    std::vector<std::string> hostPaths;
    const std::vector<std::string> names = ArchivePanelMembers(ctx.dos, p, entries, nullptr, &total, &hostPaths);
    if (names.empty()) return;

    const std::optional<std::string> archiveHost = ctx.dos.HostPath(archive);
    const std::optional<std::string> destHost = ctx.dos.HostPath(*dest);
    HostFileSource src;
    const ArchiveKind kind = ClassifyPanelFile(ctx.dos, archive);
    if (!archiveHost || !destHost || src.Open(*archiveHost) != kDosOk) {
        ctx.ui.Message("Archive file not found.||Name: " + archive);
        return;
    }
    DosDiskSpace space;
    if (ctx.dos.DiskSpaceAt(*dest, space) == kDosOk && static_cast<uint64_t>(total) > space.freeBytes &&
        !AskInsufficientSpace(ctx))
        return;

    CopyRun run(ctx, dialogs.Progress());
    run.Start();
    run.progress.totalBytes = total;
    run.progress.totalFiles = static_cast<int>(names.size());
    // Refusals are told once at the end; a failure that a retry may mend is asked about at once.
    std::string firstRefused;
    Refusal firstRefusal = Refusal::None;
    int refused = 0;
    bool retrying = false;  // the member begins again: it counts once
    // Entries with a member begun, and with one left out: those keep their marks,
    // as do the ones never reached when the extraction stops.
    std::unordered_set<const FileEntry*> begun, leftOut;
    ExtractHooks hooks;
    hooks.replace = [&](const std::string& shown) {
        DosCopyTarget target;
        target.path = *dest + DosInside(shown);
        target.exists = true;
        return AskOverwrite(run, target);
    };
    hooks.begin = [&](const std::string& shown, int64_t size) {
        const std::string inside = DosInside(shown);
        begun.insert(EntryOf(taken, inside));
        if (!retrying) ++run.progress.currentFile;
        retrying = false;
        run.progress.source = p.rememberedName + ":\\" + p.archivePath + inside;
        run.progress.target = *dest + inside;
        run.fileSize = size;
        run.fileWritten = 0;
        run.Tick();
        return !ctx.abortRequested;
    };
    hooks.wrote = [&](int64_t bytes) {
        run.fileWritten += bytes;
        run.progress.bytesDone += bytes;
        run.Tick();
        return !ctx.abortRequested;
    };
    FailurePolicy failures(ctx.ui, ctx.abortRequested, names.size() > 1);
    hooks.failed = [&](const std::string& shown, MemberFailure why) {
        const std::string inside = DosInside(shown);
        FileEntry* entry = EntryOf(taken, inside);
        if (why.Refused()) {
            leftOut.insert(entry);
            if (refused++ == 0) {
                firstRefused = inside;
                firstRefusal = why.refusal;
            }
            return AfterFailure::GoOn;
        }
        // What the failed try wrote is gone with it, and so is its count.
        run.progress.bytesDone -= run.fileWritten;
        run.fileWritten = 0;
        const std::string text = "Unable to extract|" + PathToFit(p.rememberedName + ":\\" + p.archivePath + inside) + " to|" +
                                 PathToFit(*dest + inside);
        // A folder where the member's file belongs is never replaced; the user hears that is why.
        std::string reason = FailureReasonText(why.code);
        DosDirEntry there;
        if (why.code == kDosAccessDenied && ctx.dos.GetEntry(*dest + inside, there) == kDosOk &&
            (there.attr & kAttrDirectory) && !there.symlink)
            reason = "Is a directory";
        const FileStep step = failures.AskWithReason(text, reason);
        if (step == FileStep::Retry) {
            retrying = true;
            return AfterFailure::Retry;
        }
        leftOut.insert(entry);
        return step == FileStep::Stop ? AfterFailure::Stop : AfterFailure::GoOn;
    };
    // A member is found by its stored name, or by its UTF-8 one (libarchive reads a
    // ZIP's Unicode path field too).
    std::unordered_set<std::string> wanted;
    std::unordered_map<std::string, std::string> hostByKey;
    for (size_t i = 0; i < names.size(); ++i) {
        wanted.insert(MemberKey(names[i]));
        wanted.insert(MemberKey(hostPaths[i]));
        hostByKey.emplace(MemberKey(names[i]), hostPaths[i]);
    }
    // Members come out below the destination as they lie below the folder the panel
    // shows, as files copied from a folder do. The DOS formats hold CP437 or UTF-8
    // names: they are written as host text.
    const size_t shownLevels = static_cast<size_t>(std::count(p.archivePath.begin(), p.archivePath.end(), '\\'));
    const bool dosNames = FormatOfKind(kind) != ArchiveFormat::Host;
    hooks.hostName = [&, shownLevels, dosNames](const std::string& stored) {
        std::string host = stored;
        if (dosNames) {
            const auto known = hostByKey.find(MemberKey(stored));
            host = known != hostByKey.end() ? known->second : LooksLikeUtf8Name(stored) ? stored : HostTextFromCp437(stored);
            for (char& c : host)
                if (c == '\\') c = '/';  // a DOS path's separator
        }
        size_t at = 0;
        for (size_t dropped = 0; dropped < shownLevels && at < host.size();) {
            const size_t slash = host.find('/', at);
            const std::string_view level = std::string_view(host).substr(at, slash == std::string::npos ? std::string::npos : slash - at);
            if (!level.empty() && level != ".") ++dropped;
            at = slash == std::string::npos ? host.size() : slash + 1;
        }
        return host.substr(at);
    };
    ExtractResult result;
    if (CanUnpackMembers(kind) && !(FormatOfKind(kind) == ArchiveFormat::Zip && ZipNeedsItsArchiver(src, wanted))) {
        result = ExtractHostMembers(src, *destHost, &wanted, hooks);
    } else {
        // The archiver unpacks into a private folder in the destination, from where
        // what passes the rule is moved in; the rest goes with the folder.
        PrivateTempDir scratch;
        if (const DosCode rc = scratch.CreateIn(*destHost); rc != kDosOk) {
            ctx.ui.Message("Unable to create a temporary|folder in the destination.|Error: " +
                           std::to_string(DosErrorNumber(rc)));
            for (FileEntry* e : taken) p.Select(*e, true);
            return;
        }
        // A name the archiver would read as a path out, a wildcard or a list is not handed over.
        std::vector<std::string> handed;
        ExtractorNaming naming;
        naming.namesAreNeverOptions = true;  // lines of a list file are names only
        for (const std::string& n : names) {
            if (MemberNameRefusal(n, naming).empty()) {
                handed.push_back(n);
                continue;
            }
            const bool climbs = !SafeMemberLevels(MemberKey(n)) || n.front() == '/' || n.front() == '\\' ||
                                (n.size() >= 2 && n[1] == ':');
            IgnoreError(hooks.failed(MemberKey(n), {kDosOk, climbs ? Refusal::Path : Refusal::Name}));
        }
        const bool unpacked =
            !handed.empty() && RunExtractCommand(ctx, kind, ctx.dos.ExpandPath(archive), handed, *dest + scratch.Name() + "\\");
        result = MoveInExtracted(scratch.Fd(), *destHost, hooks);
        if (!unpacked) result.stopped = true;
    }
    // What was left out keeps its mark, as after a copy.
    for (FileEntry* e : taken)
        if (leftOut.count(e) || (result.stopped && !begun.count(e))) p.Select(*e, true);
    if (result.damaged) {
        ctx.ui.Message("The archive is damaged.|Members after the damage|were not extracted.");
    } else if (refused == 1) {
        ctx.ui.Message("\"" + firstRefused.substr(0, 40) + "\" was not extracted.|" + Reason(firstRefusal));
    } else if (refused > 1) {
        ctx.ui.Message(std::to_string(refused) + " members were not extracted,|the first \"" +
                       firstRefused.substr(0, 30) + "\":|" + Reason(firstRefusal));
    }
    ctx.abortRequested = false;  // a Stop or an Esc ends this extraction only
}

}  // namespace wyn
