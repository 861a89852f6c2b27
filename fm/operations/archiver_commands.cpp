#include "fm/operations/archiver_commands.h"

#include <algorithm>
#include <memory>

#include "fm/archive/archive_detect.h"
#include "fm/archive/archive_members.h"
#include "fm/file_services/entry_reason.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "fm/operation_support/archiver_console.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_charset.h"
#include "platform/proc/command_translate.h"
#include "platform/proc/missing_tool.h"
#include "platform/proc/private_list_file.h"

namespace wyn {

namespace {

// What one of the three operations says about itself.
struct ArchiverRun {
    ArchiverEntry::Command command;
    std::string_view title;
    std::string_view errorText;
};

constexpr ArchiverRun kCompress{ArchiverEntry::kAdd, "Executing Compression Program",
                                "An error occured|while executing compressor.|Return Code: "};
constexpr ArchiverRun kDecompress{ArchiverEntry::kExtract, "Executing Decompression Program",
                                  "An error occured|while executing decompressor.|Return Code: "};
constexpr ArchiverRun kDelete{ArchiverEntry::kDelete, "Executing Compressed File Deletion Program",
                              "An error occured|while executing compressor.|Return Code: "};

std::string LastComponent(std::string_view path) {
    const size_t slash = path.find_last_of("\\:");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

ArchiveKind KindByExtension(std::string_view path) {
    const std::string name = LastComponent(path);
    const size_t dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : AsciiUpper(name.substr(dot + 1));
    if (ext == "ZIP") return kArchiveZip;
    if (ext == "ARC") return kArchiveArc;
    if (ext == "ARJ") return kArchiveArj;
    return kNotArchive;
}

bool FileExists(const Dos& dos, const std::string& path) {
    DosDirEntry e;
    return dos.GetEntry(path, e) == kDosOk && !(e.attr & kAttrDirectory);
}

bool DirectoryExists(const Dos& dos, const std::string& path) {
    if (path.size() == 3 && path[1] == ':' && path[2] == '\\') return dos.DriveExists(path[0]);
    DosDirEntry e;
    return dos.GetEntry(path, e) == kDosOk && (e.attr & kAttrDirectory);
}

// The entries WritePackList takes: the selected ones, or else the one under the cursor.
std::vector<FileEntry*> EntriesToList(Panel& p) {
    std::vector<FileEntry*> out;
    for (FileEntry& e : p.entries)
        if (e.selected) out.push_back(&e);
    if (out.empty())
        if (FileEntry* e = p.Current()) out.push_back(e);
    return out;
}

// The stored names of an archive panel's members: a member by its stored name, a
// directory by every member below it.
std::vector<std::string> MemberNames(const Dos& dos, const Panel& p, const std::vector<FileEntry*>& entries) {
    const std::vector<const FileEntry*> asked(entries.begin(), entries.end());
    std::vector<bool> matched;
    std::vector<std::string> names = ArchivePanelMembers(dos, p, asked, &matched);
    for (size_t i = 0; i < entries.size(); ++i) {
        // Not in the archive any more: the name as the panel shows it is all there is.
        if (matched[i] || entries[i]->IsDirectory()) continue;
        std::string name = p.archivePath + entries[i]->name;
        std::replace(name.begin(), name.end(), '\\', '/');
        names.push_back(name);
    }
    return names;
}

// What is said of the names the list file could not hold: the first, shown
// with its line breaks as the DOS screen shows control characters.
std::string UnlistedText(const std::vector<std::string>& unlisted) {
    std::string first = Cp437FromUtf8Lossy(unlisted.front()).substr(0, 30);
    for (char& c : first)
        if (c == '\n' || c == '\r') c = '\x14';
    std::string head = unlisted.size() == 1 ? "\"" + first + "\" was left out:"
                                            : std::to_string(unlisted.size()) + " members were left out, the|first \"" + first + "\":";
    return head + "|its name holds a line break,|which the archiver's list cannot.";
}

// Writes the list (of the names given, else of the active panel), runs the command
// in its window and reports a failure. True when the archiver ended well.
bool RunArchiver(OpContext& ctx, const ArchiverRun& run, ArchiverKind which, const std::string& archive,
                 const std::string& destination, const std::vector<std::string>* given = nullptr) {
    bool ended = false;
    const ArchiverEntry& entry = ctx.config.Archivers[which];
    const std::string& modifier = entry.modifiers[ArchiverEntry::kResponse];
    PrivateListFile list;
    // Their marks go once the archiver has done its work: a list or a run that
    // failed leaves them selected, for the user to try again.
    const std::vector<FileEntry*> taken = EntriesToList(ctx.active);
    // One hand-off: Retry runs the failed part again, Skip and Stop end it alike.
    FailurePolicy failures(ctx.ui, ctx.abortRequested, false);
    // A name with a line break cannot be a line of the list: such members are left
    // out and named once the archiver is done, the rest go on.
    std::vector<std::string> unlisted;
    if (!modifier.empty()) {
        std::vector<std::string> names = given ? *given : WritePackList(ctx);
        std::erase_if(names, [&](const std::string& n) {
            if (n.find_first_of("\r\n") == std::string::npos) return false;
            unlisted.push_back(n);
            return true;
        });
        if (names.empty()) {
            if (!unlisted.empty()) ctx.ui.Message(UnlistedText(unlisted));
            return false;
        }
        // No archiver runs without its list: it would take every file for its own.
        const FileStep listed = failures.Run(
            [](DosCode rc) {
                return "Unable to write the list of files|for the archiver.|Error: " + std::to_string(DosErrorNumber(rc));
            },
            [&] {
                DosCode rc = ctx.env ? list.Write(*ctx.env, names) : kDosPathNotFound;
                // The list's path goes onto a shell command line as it is: a runtime folder whose
                // name a shell would read as more than a name is not used.
                if (rc == kDosOk && HoldsShellSyntax(list.HostPath())) rc = kDosAccessDenied;
                return rc;
            });
        if (listed != FileStep::Done) return false;
    }

    const std::unique_ptr<ArchiverConsole> console = ctx.ui.OpenArchiverConsole(run.title);

    const std::string& command = entry.commands[run.command];
    const std::string line =
        ArchiverCommandLine(command, archive, destination, modifier, list.HostPath().empty() ? "" : list.HostPath());
    if (!modifier.empty()) {
        if (console) console->Write("Command Line: " + line + "\r\n\r\n");
        // An archiver run by its own name, as arj is, and not installed: the package to
        // install is named, as the adapter does for the tools it runs; nothing starts.
        for (;;) {
            int code = 0;
            std::string reason;
            if (const std::optional<std::string> missing = ctx.env ? MissingArchiverText(*ctx.env, line) : std::nullopt) {
                if (console) console->Write(*missing + "\r\n");
                code = 127;
                reason = *missing;
            } else {
                const int bottom = console ? console->Bottom() : 24;
                const WindowRun result = ctx.ui.RunInWindow(line, 1, 2, 80, bottom, kArchiverConsoleAttr);
                // A start that failed, or an archiver that says it failed: either way the work is not done.
                if (result.badWindow) {
                    code = kBadWindowNumber;
                    reason = "DOS error " + std::to_string(kBadWindowNumber);
                } else if (result.code != kDosOk) {
                    code = DosErrorNumber(result.code);
                    reason = FailureReasonText(result.code);
                } else {
                    code = result.exitCode;
                    reason = "The archiver reported a failure";
                }
            }
            if (code == 0) {
                ended = true;
                break;
            }
            if (failures.AskWithReason(std::string(run.errorText) + std::to_string(code), reason) != FileStep::Retry)
                break;
            if (console) console->Write("\r\nCommand Line: " + line + "\r\n\r\n");
        }
    }
    if (console) {
        console->Write("Press any key to continue.");
        console->WaitForKey();
    }
    if (!unlisted.empty()) ctx.ui.Message(UnlistedText(unlisted));
    if (!ended || given) return ended;
    for (FileEntry* e : taken) {
        // A member left out of the list was not handed over: it keeps its mark.
        const bool leftOut = std::any_of(unlisted.begin(), unlisted.end(), [&](const std::string& n) {
            return n.ends_with(e->HostName()) || n.ends_with(HostTextFromCp437(e->name));
        });
        if (!leftOut) ctx.active.Select(*e, false);
    }
    return ended;
}

constexpr std::string_view kUnknownType = "Unable to determine archive type.";
constexpr std::string_view kForCompression = "Archive type not|supported for compression.";

// The archiver that serves a kind; a refusal with the operation's texts when none does.
std::optional<ArchiverKind> ChooseArchiver(OpContext& ctx, ArchiveKind kind, std::string_view unknown,
                                           std::string_view unsupported) {
    if (kind == kNotArchive) {
        ctx.ui.Message(unknown);
        return std::nullopt;
    }
    const std::optional<ArchiverKind> which = ArchiverOf(kind);
    if (!which) ctx.ui.Message(unsupported);
    return which;
}

}  // namespace

std::optional<ArchiverKind> ArchiverOf(ArchiveKind kind) {
    switch (kind) {
        case kArchiveArc:
        case kArchiveArcSfx:
        case kArchiveArcAtImageEnd: return kArchiverArc;
        case kArchiveZip:
        case kArchiveZipAtImageEnd: return kArchiverZip;
        case kArchiveArj: return kArchiverArj;
        default: return std::nullopt;
    }
}

std::string ArchiverCommandLine(std::string_view command, std::string_view archive, std::string_view destination,
                                std::string_view modifier, std::string_view listFile) {
    std::string line(command);
    auto add = [&line](std::string_view piece) {
        if (!line.empty() && line.back() != ' ') line += ' ';
        line += piece;
    };
    add(archive);
    if (!destination.empty()) add(destination);
    add(std::string(modifier) + std::string(listFile));
    return line;
}

std::vector<FileEntry*> TakeEntries(Panel& p) {
    const std::vector<FileEntry*> entries = EntriesToList(p);
    for (FileEntry* e : entries) p.Select(*e, false);
    return entries;
}

std::vector<std::string> WritePackList(OpContext& ctx) {
    Panel& p = ctx.active;
    const std::vector<FileEntry*> entries = EntriesToList(p);
    if (p.mode == kPanelArchive) return MemberNames(ctx.dos, p, entries);
    std::vector<std::string> names;
    for (const FileEntry* e : entries) {
        if (e->name == "..") continue;
        // The host name the listing gave: the alias may stand for another file by now.
        if (e->inode != 0) {
            names.push_back(e->HostName());
            continue;
        }
        DosDirEntry d;
        if (ctx.dos.GetEntry(p.path + e->name, d) == kDosOk && !d.hostName.empty()) names.push_back(d.hostName);
        else names.push_back(HostTextFromCp437(e->name));
    }
    return names;
}

OpResult CompressToArchive(OpContext& ctx, const std::string& archivePath) {
    const std::string path = ctx.dos.ExpandPath(archivePath).substr(0, 127);
    const ArchiveKind kind = FileExists(ctx.dos, path) ? ClassifyPanelFile(ctx.dos, path) : KindByExtension(path);
    const std::optional<ArchiverKind> which =
        ChooseArchiver(ctx, kind, "Unable to determine|destination archive type.", kForCompression);
    if (!which) return Refresh(kRefreshNothing);
    RunArchiver(ctx, kCompress, *which, path, "");
    return Refresh(kRefreshEverything);
}

std::optional<std::string> DecompressDestination(OpContext& ctx, const std::string& destination) {
    std::string dest = ctx.dos.ExpandPath(destination).substr(0, 80);
    if (dest.size() > 3 && dest.back() == '\\') dest.pop_back();
    if (!DirectoryExists(ctx.dos, dest)) {
        ctx.ui.Message("Unable to decompress files.||Destination is not a directory.");
        return std::nullopt;
    }
    if (dest.back() != '\\') dest += '\\';
    return dest;
}

OpResult ExtractFromArchive(OpContext& ctx, const std::string& archivePath, const std::string& destination) {
    const std::optional<std::string> checked = DecompressDestination(ctx, destination);
    if (!checked) return Refresh(kRefreshNothing);
    const std::string& dest = *checked;
    const std::string archive = ctx.dos.ExpandPath(archivePath);
    const std::optional<ArchiverKind> which =
        ChooseArchiver(ctx, ClassifyPanelFile(ctx.dos, archive), kUnknownType, "Archive type not|supported for decompression.");
    if (!which) return Refresh(kRefreshNothing);
    RunArchiver(ctx, kDecompress, *which, archive, dest);
    return Refresh(kRefreshEverything);
}

bool RunExtractCommand(OpContext& ctx, ArchiveKind kind, const std::string& archive, const std::vector<std::string>& names,
                       const std::string& destination) {
    const std::optional<ArchiverKind> which = ArchiverOf(kind);
    if (!which) return false;
    return RunArchiver(ctx, kDecompress, *which, archive, destination, &names);
}

OpResult DeleteFromArchive(OpContext& ctx) {
    const std::string archive = AsciiUpper(ctx.active.path + ctx.active.rememberedName);
    if (!FileExists(ctx.dos, archive)) {
        ctx.ui.Message("Archive file not found.||Name: " + archive);
        return Refresh(kRefreshNothing);
    }
    const std::optional<ArchiverKind> which =
        ChooseArchiver(ctx, ClassifyPanelFile(ctx.dos, archive), kUnknownType, kForCompression);
    if (!which) return Refresh(kRefreshNothing);
    RunArchiver(ctx, kDelete, *which, archive, "");
    return Refresh(kRefreshEverything);
}

}  // namespace wyn
