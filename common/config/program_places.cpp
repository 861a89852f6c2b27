#include "common/config/program_places.h"

#include "common/config/config_path.h"
#include "common/ui/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/program_places.h"

namespace wyn {

namespace {

bool WynIsDosPath(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

char WynDriveLetter(std::string_view dosPath) {
    const char c = dosPath[0];
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Why the directory WYN names cannot hold the configuration, as one line; empty
// when it can. With make, a host directory is created first (as at start);
// without, only what can be told without changing anything is looked at.
std::string WynProblem(Dos& dos, std::string_view wyn, bool make) {
    if (WynIsDosPath(wyn)) {
        const char drive = WynDriveLetter(wyn);
        if (!dos.DriveExists(drive)) return std::string("drive ") + drive + ": is not in the drive map";
        const std::optional<std::string> host = dos.HostPath(dos.ExpandPath(wyn));
        if (!host || !HostIsDirectory(*host)) return "no such directory";
        return {};
    }
    if (wyn.empty() || wyn[0] != '/') return "no DOS path or /host path";
    if (make) return MakeHostDirectories(wyn) ? std::string() : "the directory cannot be made";
    // Without making it: a file where a directory of the path must be tells already.
    std::string at(wyn);
    while (!at.empty() && !HostPathExists(at)) at.erase(at.find_last_of('/') == std::string::npos ? 0 : at.find_last_of('/'));
    if (!at.empty() && !HostIsDirectory(at)) return "the directory cannot be made";
    return {};
}

}  // namespace

ProgramPlaces FindProgramPlaces(Dos& dos, const Environment& env, std::string_view programHostDir,
                                std::string_view dataFile) {
    ProgramPlaces p;
    // Found by their host paths whatever the drive map: one that holds none of them
    // still gives them a drive.
    const auto dosDir = [&](std::string_view host, const std::string& fallback) {
        if (std::optional<std::string> d = dos.ReachHostDir(host)) return WithTrailingBackslash(*d);
        return fallback;
    };
    p.programDir = dosDir(programHostDir, WithTrailingBackslash(dos.CurrentDir()));
    p.dataDir = dosDir(DataHostDir(programHostDir, dataFile), p.programDir);
    std::optional<std::string> wyn = env.Get("WYN");
    if (wyn && !wyn->empty()) {
        const std::string problem = WynProblem(dos, *wyn, true);
        if (problem.empty() && WynIsDosPath(*wyn)) {
            p.homeDir = WithTrailingBackslash(*wyn);
            return p;
        }
        if (!problem.empty()) {
            // Starting anyway, with the configuration where it goes without WYN, and
            // saying so before anything is saved: a quit must not be the first to tell.
            const std::string fallback = ConfigHostDir(env, programHostDir, dataFile);
            p.homeProblem = "WYN=" + ShortenPath(*wyn, 44) + "|cannot be used: " + problem + "|Configuration now in " +
                            ShortenPath(fallback, 27);
            wyn.reset();
        }
    }
    // A host directory: WYN's, else the one of this installation; made at the first start.
    const std::string host = wyn && !wyn->empty() ? *wyn : ConfigHostDir(env, programHostDir, dataFile);
    MakeHostDirectories(host);
    if (std::optional<std::string> d = dos.ReachHostDir(host)) {
        p.homeDir = WithTrailingBackslash(*d);
    } else {
        // Every letter taken: no drive names it, and saving says so rather than
        // writing the configuration anywhere else.
        p.homeDir = "?:\\";
    }
    return p;
}

}  // namespace wyn

namespace wyn {

std::string DescribeProgramPlaces(Dos& dos, const Environment& env, std::string_view programHostDir,
                                  std::string_view dataFile) {
    std::string home;
    if (std::optional<std::string> wyn = env.Get("WYN"); wyn && !wyn->empty()) {
        const std::string problem = WynProblem(dos, *wyn, false);
        if (problem.empty()) home = "WYN=" + *wyn;
        else home = ConfigHostDir(env, programHostDir, dataFile) + "\n(WYN=" + *wyn + " cannot be used: " + problem + ")";
    } else {
        home = ConfigHostDir(env, programHostDir, dataFile);
    }
    return "\nHere the configuration is in " + home + "\nand the data files are in " +
           DataHostDir(programHostDir, dataFile) + "\n";
}

}  // namespace wyn
