/*
 * Finds host paths by probing the filesystem. Shipped data and helper programs are looked for
 * beside the executable first, then under its parent's share/wyn or libexec/wyn. The user's
 * configuration goes beside a writable build tree, or else under the XDG or home configuration
 * directory. Parent and Join build candidate paths as plain strings, and stat, which follows
 * links, decides whether each one is a file or a directory; nothing is cached between calls.
 */
#include "platform/program_places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace wyn {
namespace {

namespace fs = std::filesystem;

// Trailing slashes are stripped first, so "a/b/" yields "a". A bare name such as "bin", or an
// empty path, yields "."; a root such as "/" yields itself.
std::string Parent(std::string_view dir) {
    fs::path p{std::string(dir)};
    while (p.has_relative_path() && !p.has_filename()) p = p.parent_path();  // "a/b/" -> "a/b"
    if (!p.has_relative_path()) return p.empty() ? std::string(".") : p.string();
    const std::string parent = p.parent_path().string();
    return parent.empty() ? std::string(".") : parent;
}

// Adds exactly one slash unless dir already ends in one: Join("/opt/bin", "x") and
// Join("/opt/bin/", "x") both give "/opt/bin/x".
std::string Join(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (out.empty() || out.back() != '/') out += '/';
    return out + std::string(name);
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDir(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string UserHome(const Environment& env) {
    if (std::optional<std::string> home = env.Get("HOME"); home && !home->empty()) return *home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

}  // namespace

// Example: "/opt/wyn/bin" gives "/opt/wyn/share/wyn".
std::string SharedDataHostDir(std::string_view programHostDir) {
    return Join(Join(Parent(programHostDir), "share"), "wyn");
}

std::string DataHostDir(std::string_view programHostDir, std::string_view fileName) {
    if (IsFile(Join(programHostDir, fileName))) return std::string(programHostDir);
    const std::string shared = SharedDataHostDir(programHostDir);
    if (IsFile(Join(shared, fileName))) return shared;
    return std::string(programHostDir);
}

std::string HelperHostPath(std::string_view programHostDir, std::string_view name) {
    const std::string beside = Join(programHostDir, name);
    if (IsFile(beside)) return beside;
    return Join(Join(Join(Parent(programHostDir), "libexec"), "wyn"), name);
}

std::string UserConfigHostDir(const Environment& env) {
    // XDG base directories: a relative value is to be ignored.
    if (std::optional<std::string> xdg = env.Get("XDG_CONFIG_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/')
        return Join(*xdg, "wyn");
    return Join(Join(UserHome(env), ".config"), "wyn");
}

bool HostDirWritable(std::string_view dir) {
    const std::string d(dir);
    // Search permission (X_OK) is needed along with W_OK, because creating an entry inside a
    // directory requires both.
    return IsDir(d) && access(d.c_str(), W_OK | X_OK) == 0;
}

bool HostIsDirectory(std::string_view path) { return IsDir(std::string(path)); }

bool HostPathExists(std::string_view path) {
    struct stat st {};
    return stat(std::string(path).c_str(), &st) == 0;
}

std::string ConfigHostDir(const Environment& env, std::string_view programHostDir, std::string_view dataFile) {
    // A build tree (its data files beside the programs) keeps its own configuration;
    // an installed copy never writes beside its programs, not even when run as root.
    if (IsFile(Join(programHostDir, dataFile)) && HostDirWritable(programHostDir)) return std::string(programHostDir);
    return UserConfigHostDir(env);
}

// Recurses up to the first existing ancestor, then makes each missing level on the way back down.
// For "/a/b" with only "/a" present, only "/a/b" is made. The closing IsDir turns an EEXIST caused
// by a file of that name into a failure.
bool MakeHostDirectories(std::string_view dir) {
    const std::string d(dir);
    if (IsDir(d)) return true;
    if (d.empty() || d == "/") return false;
    if (!MakeHostDirectories(Parent(d))) return false;
    // Another process may make it between the test and here; that is as good.
    if (mkdir(d.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsDir(d);
}

}  // namespace wyn
