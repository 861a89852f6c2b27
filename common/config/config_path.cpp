/*
 * Builds the paths of the home files from a DOS program path and the WYN variable.
 * ProgramDirectory cuts the file name off the program path, HomeDirectoryOr prefers a non-empty
 * WYN over the directory it is given, and ConfigFileIn and ConfigBackupPath add the fixed file
 * names to a directory.
 */
#include "common/config/config_path.h"

#include "platform/dos/dos_path.h"

namespace wyn {
namespace {

// The path up to and including its last "\" (or drive colon).
std::string_view DirectoryPart(std::string_view path) {
    // Cuts after the last backslash or drive colon: "C:\WYN\WYNFM.EXE" gives "C:\WYN\",
    // "A:PROG.EXE" gives "A:", and a bare "WYNFM.EXE" gives an empty string.
    const size_t cut = path.find_last_of("\\:");
    return cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
}

}  // namespace

std::string ProgramDirectory(std::string_view programPath) {
    std::string dir(DirectoryPart(programPath));
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    // "C:" alone is the root: keep its backslash.
    if (dir.size() == 2 && dir[1] == ':') dir += '\\';
    return dir;
}

std::string HomeDirectory(const Environment& env, std::string_view programPath) {
    return HomeDirectoryOr(env, ProgramDirectory(programPath));
}

std::string HomeDirectoryOr(const Environment& env, std::string_view defaultDir) {
    std::optional<std::string> wyn = env.Get("WYN");
    if (wyn && !wyn->empty()) return WithTrailingBackslash(*wyn);
    return WithTrailingBackslash(std::string(defaultDir));
}

std::string ConfigFilePath(const Environment& env, std::string_view programPath) {
    return ConfigFileIn(HomeDirectory(env, programPath));
}

std::string ConfigFileIn(std::string_view homeDir) { return WithTrailingBackslash(std::string(homeDir)) + "WYNFM.CFG"; }

std::string ConfigBackupPath(std::string_view configPath) {
    // The backup goes in the same directory as the configuration; a path with no separator gives a
    // bare "WYNFM.BAK".
    return std::string(DirectoryPart(configPath)) + "WYNFM.BAK";
}

}  // namespace wyn
