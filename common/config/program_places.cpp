#include "common/config/program_places.h"

#include "common/config/config_path.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/program_places.h"

namespace wyn {

ProgramPlaces FindProgramPlaces(const Dos& dos, const Environment& env, std::string_view programHostDir,
                                std::string_view dataFile) {
    ProgramPlaces p;
    const auto dosDir = [&](std::string_view host, const std::string& fallback) {
        if (std::optional<std::string> d = dos.DosPathOf(host)) return WithTrailingBackslash(*d);
        return fallback;
    };
    p.programDir = dosDir(programHostDir, WithTrailingBackslash(dos.CurrentDir()));
    p.dataDir = dosDir(DataHostDir(programHostDir, dataFile), p.programDir);
    if (std::optional<std::string> wyn = env.Get("WYN"); wyn && !wyn->empty()) {
        p.homeDir = HomeDirectoryOr(env, p.programDir);
    } else {
        const std::string host = ConfigHostDir(env, programHostDir);
        p.homeDir = MakeHostDirectories(host) ? dosDir(host, p.programDir) : p.programDir;
    }
    return p;
}

}  // namespace wyn

namespace wyn {

std::string DescribeProgramPlaces(const Environment& env, std::string_view programHostDir, std::string_view dataFile) {
    std::string home;
    if (std::optional<std::string> wyn = env.Get("WYN"); wyn && !wyn->empty()) home = "WYN=" + *wyn;
    else home = ConfigHostDir(env, programHostDir);
    return "\nHere the configuration is in " + home + "\nand the data files are in " +
           DataHostDir(programHostDir, dataFile) + "\n";
}

}  // namespace wyn
