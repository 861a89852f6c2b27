/*
 * Maps DOS drive letters to host root directories or remote addresses, and maps host paths back to
 * a letter and a relative rest. Parse turns "C=/x;D:=/y" text into Dos::Drive records, and the
 * constructor filters and canonicalizes them into drives_. Locate and Find search that same list.
 * Small helpers normalize, join and split host paths.
 */
#include "platform/dos/drive_map.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <algorithm>
#include <cstdlib>

namespace wyn {
namespace {

char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The canonical form when the directory exists (so that the working directory, which the
// kernel reports canonical, finds its drive even when a root is reached through a link).
std::string Canonical(const std::string& p) {
    char buf[PATH_MAX];
    // realpath fails for a path that does not exist, and the normalized text is kept then.
    if (realpath(p.c_str(), buf)) return buf;
    return p;
}

}  // namespace

// Collapses repeated slashes and drops trailing ones, keeping a lone root: "//a//b/" gives "/a/b",
// "///" gives "/".
std::string NormalizeHostPath(std::string_view p) {
    std::string out;
    for (char c : p) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string JoinHostPath(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (out.empty() || out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string HostParent(const std::string& host) {
    const size_t slash = host.find_last_of('/');
    // "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host.substr(0, slash);
}

std::string HostBaseName(const std::string& host) {
    const size_t slash = host.find_last_of('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

DriveMap::DriveMap(const std::vector<Dos::Drive>& drives) {
    for (const Dos::Drive& d : drives) {
        const char letter = UpperLetter(d.letter);
        // The first entry for a letter wins; later duplicates and letters outside A-Z are dropped.
        if (letter < 'A' || letter > 'Z' || Find(letter)) continue;
        if (!d.remote.empty()) {
            std::optional<RemoteAddress> address = ParseRemoteAddress(d.remote);
            // A remote drive keeps an empty root; one whose address does not parse is dropped.
            if (!address) continue;
            Drive drive{letter, "", ""};
            drive.remote = std::move(address);
            drives_.push_back(std::move(drive));
            continue;
        }
        if (d.hostRoot.empty() || d.hostRoot[0] != '/') continue;
        drives_.push_back(Drive{letter, Canonical(NormalizeHostPath(d.hostRoot)), ""});
    }
    // The current drive is C when it is mapped, and otherwise the first drive accepted.
    if (!drives_.empty()) current = Find('C') ? 'C' : drives_.front().letter;
}

std::vector<Dos::Drive> DriveMap::Parse(std::string_view mapText) {
    std::vector<Dos::Drive> out;
    size_t pos = 0;
    // The <= also takes the item after the last ';'; empty items fail the size check below.
    while (pos <= mapText.size()) {
        size_t end = mapText.find(';', pos);
        if (end == std::string_view::npos) end = mapText.size();
        std::string_view item = mapText.substr(pos, end - pos);
        // Allow "C:=/x" as well as "C=/x".
        if (item.size() >= 3 && ((item[1] == '=') || (item[1] == ':' && item.size() >= 4 && item[2] == '='))) {
            const size_t eq = item.find('=');
            const char letter = UpperLetter(item[0]);
            const std::string_view root = item.substr(eq + 1);
            if (letter >= 'A' && letter <= 'Z' && !root.empty() && root[0] == '/')
                out.push_back(Dos::Drive{letter, std::string(root)});
            else if (letter >= 'A' && letter <= 'Z' && ParseRemoteAddress(root))
                out.push_back(Dos::Drive{letter, "", std::string(root)});
        }
        pos = end + 1;
    }
    return out;
}

std::string DriveMap::HomeDirectory(const std::optional<std::string>& homeVar) {
    // An absolute HOME wins, then the password entry's home directory, and "/" last.
    if (homeVar && !homeVar->empty() && (*homeVar)[0] == '/') return *homeVar;
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::string buf(16384, '\0');
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/";
}

std::vector<Dos::Drive> DriveMap::Defaults(const std::string& home) {
    return {Dos::Drive{'C', home}, Dos::Drive{'Z', "/"}};
}

const DriveMap::Drive* DriveMap::Find(char letter) const {
    letter = UpperLetter(letter);
    for (const Drive& d : drives_)
        if (d.letter == letter) return &d;
    return nullptr;
}

DriveMap::Drive* DriveMap::Find(char letter) {
    return const_cast<Drive*>(static_cast<const DriveMap*>(this)->Find(letter));
}

std::vector<char> DriveMap::Letters() const {
    std::vector<char> out;
    // Drives added by AddUnlisted are left out, and the result is sorted.
    for (const Drive& d : drives_)
        if (d.listed) out.push_back(d.letter);
    std::sort(out.begin(), out.end());
    return out;
}

char DriveMap::AddUnlisted(std::string_view hostRoot) {
    // Takes the highest free letter, searching down from Z, and returns 0 when all 26 are in use.
    for (char letter = 'Z'; letter >= 'A'; --letter) {
        if (Find(letter)) continue;
        drives_.push_back(Drive{letter, Canonical(NormalizeHostPath(hostRoot)), "", false});
        return letter;
    }
    return 0;
}

std::optional<std::pair<char, std::string>> DriveMap::Locate(std::string_view hostPath) const {
    const std::string p = NormalizeHostPath(hostPath);
    const Drive* best = nullptr;
    for (const Drive& d : drives_) {
        if (d.root.empty()) continue;  // a remote drive not mounted yet holds nothing
        // Needs a '/' boundary, so "/home/ab" is not inside a root of "/home/a".
        const bool inside = d.root == "/" ? !p.empty() && p[0] == '/'
                                          : (p == d.root || (p.size() > d.root.size() &&
                                                             p.compare(0, d.root.size(), d.root) == 0 &&
                                                             p[d.root.size()] == '/'));
        // The longest root wins, with ties going to the lower letter: with C=/home/u and Z=/,
        // "/home/u/docs" gives C and "docs".
        if (inside && (!best || d.root.size() > best->root.size() ||
                       (d.root.size() == best->root.size() && d.letter < best->letter)))
            best = &d;
    }
    if (!best) return std::nullopt;
    // The path of the root itself gives an empty rest.
    std::string rest = p.size() > best->root.size() ? p.substr(best->root.size()) : "";
    while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    return std::make_pair(best->letter, rest);
}

}  // namespace wyn
