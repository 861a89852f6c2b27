#include "fm/panels/mask_match.h"

namespace wyn {

namespace {
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Iterative glob with back-tracking to the last star: linear in practice, never recursive.
bool Glob(std::string_view p, std::string_view s) {
    size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || Up(p[pi]) == Up(s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}
}  // namespace

void SplitNameExt(std::string_view file, std::string_view& name, std::string_view& ext) {
    const size_t dot = file.rfind('.');
    // "." and ".." are names without extensions.
    if (dot == std::string_view::npos || file == "." || file == "..") {
        name = file;
        ext = {};
        return;
    }
    name = file.substr(0, dot);
    ext = file.substr(dot + 1);
}

bool WildcardPartMatches(std::string_view pattern, std::string_view part) {
    if (pattern.empty() || part.empty()) {
        if (pattern.empty() && part.empty()) return true;
        const std::string_view other = pattern.empty() ? part : pattern;
        // An empty part matches only an empty one or one that begins with "*".
        return other[0] == '*';
    }
    return Glob(pattern, part);
}

bool MaskMatches(std::string_view mask, std::string_view name) {
    if (mask.empty()) return false;
    std::string_view mn, me, nn, ne;
    SplitNameExt(mask, mn, me);
    SplitNameExt(name, nn, ne);
    return WildcardPartMatches(mn, nn) && WildcardPartMatches(me, ne);
}

}  // namespace wyn
