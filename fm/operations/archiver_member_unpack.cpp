/*
 * Unpacks a single archive member for viewing by running the configured extract command directly,
 * without a shell. UnpackWithArchiver turns the command into words, rejects a missing tool or a
 * risky stored name through NamingOfExtractor and MemberNameRefusal, and makes a private folder.
 * It checks the folder's free space against the member's size and runs the tool captured, with
 * that folder as its working directory and destination. It then opens the written file through the
 * caller's descriptor and removes the folder.
 */
#include "fm/operations/archiver_member_unpack.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "common/archiver_adapter.h"
#include "common/config/config_record.h"
#include "fm/operations/archiver_commands.h"
#include "platform/dos/dos.h"
#include "platform/environment.h"
#include "platform/proc/captured_run.h"
#include "platform/proc/command_translate.h"
#include "platform/proc/missing_tool.h"

namespace wyn {
namespace {

// The program's name as compared below: the last '/' level with ASCII letters lowered and a
// trailing ".exe" dropped, so "/usr/bin/ARJ.EXE" gives "arj".
std::string BaseName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
    return name;
}

// The places the file may be in: the member's own path (an extractor that keeps
// folders) and its last level (one that does not, as "arj e" and arc).
std::vector<std::string> ResultCandidates(std::string stored) {
    std::replace(stored.begin(), stored.end(), '\\', '/');
    std::vector<std::string> out{stored};
    const size_t slash = stored.rfind('/');
    if (slash != std::string::npos) out.push_back(stored.substr(slash + 1));
    return out;
}

// Free bytes an unprivileged writer has in the folder's filesystem; when statvfs fails the largest
// value is returned, so the room check in UnpackWithArchiver never refuses.
uint64_t FreeBytes(const std::string& hostDir) {
    struct statvfs fs;
    if (statvfs(hostDir.c_str(), &fs) != 0) return UINT64_MAX;
    return static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
}

constexpr std::string_view kRunFailure = "An error occured|while executing decompressor.|Return Code: ";

}  // namespace

ExtractorNaming NamingOfExtractor(const std::vector<std::string>& words) {
    ExtractorNaming n;
    // No words: both flags stay false, so a name with a leading "-" is refused later.
    if (words.empty()) return n;
    const std::string program = BaseName(words[0]);
    if (program == "arj") n.endsOptionsWithDashes = true;
    // The adapter for pkunpak and arc itself: everything after the archive is a name.
    if (program == "arc" || (program == "wynarc" && words.size() > 1 && words[1] == "pkunpak"))
        n.namesAreNeverOptions = true;
    return n;
}

std::string MemberNameRefusal(std::string_view stored, const ExtractorNaming& naming) {
    const std::string shown = "\"" + std::string(stored) + "\"";
    constexpr std::string_view kCannot = "|cannot be handed safely|to the archiver.";
    // An empty name has no front character to test, and a NUL would end the argument early, since
    // arguments reach the program as C strings.
    if (stored.empty() || stored.find('\0') != std::string_view::npos) return "The member's name" + std::string(kCannot);
    const bool absolute = stored.front() == '/' || stored.front() == '\\' ||
                          (stored.size() >= 2 && stored[1] == ':');
    bool climbs = false;
    size_t start = 0;
    // Walks the levels between '/' and '\\': for "a\..\b" they are "a", ".." and "b", so climbs is
    // set; a level such as "..x" does not count.
    while (start <= stored.size()) {
        const size_t end = stored.find_first_of("/\\", start);
        const std::string_view level = stored.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (level == "..") climbs = true;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (absolute || climbs) return shown + "|leads outside the folder|it would be unpacked to.";
    if (stored.find_first_of("*?") != std::string_view::npos) return shown + std::string(kCannot);
    // A name starting with one of these can be read by an archiver as a list file rather than as a
    // member.
    if (stored.front() == '@' || stored.front() == '!') return shown + std::string(kCannot);
    if (stored.front() == '-' && !naming.endsOptionsWithDashes && !naming.namesAreNeverOptions)
        return shown + std::string(kCannot);
    return {};
}

std::vector<std::string> MemberExtractionArgs(const std::vector<std::string>& words, const std::string& archiveHost,
                                              const std::string& destHost, const std::string& stored,
                                              const ExtractorNaming& naming) {
    // words[0] is the program itself, which the caller sets as cmd.program, so only its options
    // are copied.
    std::vector<std::string> args(words.begin() + 1, words.end());
    args.push_back(archiveHost);
    // An empty destination stays empty; otherwise a single '/' ends it, so "/tmp/x" becomes
    // "/tmp/x/".
    args.push_back(destHost.empty() || destHost.back() == '/' ? destHost : destHost + "/");
    if (naming.endsOptionsWithDashes) args.push_back("--");
    args.push_back(stored);
    return args;
}

std::string UnpackWithArchiver(OpContext& ctx, ArchiveKind kind, const std::string& archiveHost, const std::string& stored,
                               const std::string& shownName, uint64_t size, UniqueFd& data) {
    const std::optional<ArchiverKind> which = ArchiverOf(kind);
    if (!which) return "Archive type not|supported for decompression.";
    // The private folder and the child's environment both come from ctx.env.
    if (!ctx.env) return "No private folder for|temporary files.";
    const std::string& command = ctx.config.Archivers[*which].commands[ArchiverEntry::kExtract];
    const std::optional<std::vector<std::string>> words =
        CommandWords(ctx.dos, command, ctx.programHostDir, ArchiverStandIn(ctx.programHostDir));
    if (!words) return "The decompression command|\"" + command + "\"|cannot be run for viewing.";
    if (const std::optional<std::string> missing = MissingArchiverText(*ctx.env, command)) return *missing;
    const ExtractorNaming naming = NamingOfExtractor(*words);
    if (std::string refusal = MemberNameRefusal(stored, naming); !refusal.empty()) return refusal;

    PrivateTempDir dir;
    if (const DosCode rc = dir.Create(*ctx.env); rc != kDosOk)
        return "Unable to create a temporary|folder for viewing.|Error: " + std::to_string(DosErrorNumber(rc));
    // Checked before the run, so a member larger than the folder's free space is refused without
    // starting the tool.
    if (size > FreeBytes(dir.HostPath())) return "There is not enough room|to unpack \"" + shownName + "\"|for viewing.";

    HostCommand cmd;
    cmd.program = (*words)[0];
    cmd.args = MemberExtractionArgs(*words, archiveHost, dir.HostPath(), stored, naming);
    cmd.env = ctx.env->Entries();
    // Tools that unpack where they run (arc) unpack into the private folder too.
    cmd.cwd = dir.HostPath();
    std::string output;
    const ProgramResult run = RunHostProgramCaptured(cmd, output);
    // run.code tells whether the program could be started; the tool's own result is exitCode.
    if (run.code != kDosOk) return std::string(kRunFailure) + std::to_string(DosErrorNumber(run.code));
    if (run.exitCode != 0) {
        // The adapter names the Debian package of a missing tool on its last line.
        const std::string last = LastOutputLine(output);
        if (run.exitCode == 127 && last.find(" is not installed (Debian package ") != std::string::npos) return last;
        return std::string(kRunFailure) + std::to_string(run.exitCode);
    }
    // Each candidate is tried in order, the stored path first, and only not-found moves on:
    // "DIR\A.TXT" tries "DIR/A.TXT" and then "A.TXT", and any other error stops at that candidate.
    DosCode rc = kDosFileNotFound;
    for (const std::string& candidate : ResultCandidates(stored)) {
        rc = dir.OpenRegularFile(candidate, data);
        if (rc != kDosFileNotFound) break;
    }
    if (rc == kDosFileNotFound) return "\"" + shownName + "\"|was not unpacked|by the archiver.";
    // Something found under the name that OpenRegularFile would not open gives this message.
    if (rc != kDosOk) return "\"" + shownName + "\"|was not unpacked|as a plain file.";
    // The data stays readable through the descriptor; nothing is left on disk.
    dir.Remove();
    return {};
}

}  // namespace wyn
