#include "common/config/program_places.h"

#include "common/config/config_path.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/program_places.h"

namespace wyn {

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
    const std::optional<std::string> wyn = env.Get("WYN");
    if (wyn && !wyn->empty() && (*wyn)[0] != '/') {
        p.homeDir = WithTrailingBackslash(*wyn);
        return p;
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

std::string DescribeProgramPlaces(const Environment& env, std::string_view programHostDir, std::string_view dataFile) {
    std::string home;
    if (std::optional<std::string> wyn = env.Get("WYN"); wyn && !wyn->empty()) home = "WYN=" + *wyn;
    else home = ConfigHostDir(env, programHostDir, dataFile);
    return "\nHere the configuration is in " + home + "\nand the data files are in " +
           DataHostDir(programHostDir, dataFile) + "\n";
}

}  // namespace wyn
