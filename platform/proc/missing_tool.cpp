/*
 * Checks whether a command line's first word is a known archiver that cannot be found on PATH, and
 * if so builds a "not installed" message naming its package.
 */
#include "platform/proc/missing_tool.h"

#include "platform/dos/print_dest.h"
#include "platform/environment.h"

namespace wyn {

std::string NotInstalledText(std::string_view tool, std::string_view package) {
    return std::string(tool) + " is not installed (Debian package " + std::string(package) + ")";
}

std::optional<std::string> ArchiverPackage(std::string_view tool) {
    struct Known {
        std::string_view tool, package;
    };
    static constexpr Known kKnown[] = {{"arj", "arj"}, {"zip", "zip"}, {"unzip", "unzip"}, {"arc", "arc"}};
    for (const Known& k : kKnown)
        if (k.tool == tool) return std::string(k.package);
    return std::nullopt;
}

std::optional<std::string> MissingArchiverText(const Environment& env, std::string_view commandLine) {
    const size_t start = commandLine.find_first_not_of(' ');
    if (start == std::string_view::npos) return std::nullopt;
    const size_t end = commandLine.find(' ', start);
    // For "  arj e x", start is 2 and end is 5, giving "arj". With no later blank, npos takes the
    // rest of the line.
    const std::string_view word = commandLine.substr(start, end == std::string_view::npos ? end : end - start);
    const std::optional<std::string> package = ArchiverPackage(word);
    // Matching is case-sensitive, so "ARJ" is not recognised.
    if (!package || !FindOnPath(env, word).empty()) return std::nullopt;
    return NotInstalledText(word, *package);
}

}  // namespace wyn
