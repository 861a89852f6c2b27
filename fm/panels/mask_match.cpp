#include "fm/panels/mask_match.h"

#include <string>
#include <vector>

#include "platform/dos/dos_charset.h"

namespace wyn {

namespace {
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char32_t Up(char32_t c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// Iterative glob with back-tracking to the last star: linear in practice, never recursive.
template <typename Text>
bool Glob(Text p, Text s) {
    size_t pi = 0, si = 0, star = Text::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || Up(p[pi]) == Up(s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (star != Text::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}
bool OnlyStars(std::string_view s) { return s.find_first_not_of('*') == std::string_view::npos; }

bool IsAscii(std::string_view s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The characters of a host name or host text into out; a byte that is no UTF-8
// stands for itself beyond the code points, so it matches only "?" or "*".
void Characters(std::string_view utf8, std::u32string& out) {
    out.clear();
    ForEachCharacter(utf8, [&out](char32_t c, std::string_view) { out += c; });
}
}  // namespace

HostNamePattern::HostNamePattern(std::string_view pattern) : bytes_(pattern), ascii_(IsAscii(pattern)) {
    Characters(pattern, chars_);
}

bool HostNamePattern::Matches(std::string_view hostName) const {
    // ASCII on both sides: a byte is a character.
    if (ascii_ && IsAscii(hostName)) return Glob(std::string_view(bytes_), hostName);
    Characters(hostName, name_);
    return Glob(std::u32string_view(chars_), std::u32string_view(name_));
}

bool WildcardMatch(std::string_view name, std::string_view pattern) {
    // Wildcards on both sides rule out the one-sided back-tracking of Glob; a
    // table over (name position, pattern position) keeps it polynomial. The
    // table is filled from the ends: can[i][j] says name[i..] matches pattern[j..].
    // A name without wildcards (every name on disk) needs no table: the plain
    // glob decides it without allocating, which a search of a whole drive feels.
    if (name.find_first_of("*?") == std::string_view::npos) return Glob(pattern, name);
    const size_t n = name.size(), m = pattern.size();
    std::vector<char> can((n + 1) * (m + 1), 0);
    auto at = [&](size_t i, size_t j) -> char& { return can[i * (m + 1) + j]; };
    for (size_t i = n + 1; i-- > 0;) {
        for (size_t j = m + 1; j-- > 0;) {
            bool ok;
            if (i == n) ok = OnlyStars(pattern.substr(j));
            else if (j == m) ok = OnlyStars(name.substr(i));
            else if (name[i] == '*' || pattern[j] == '*')
                // A star matches nothing (skip it) or swallows one more character of the other side.
                ok = (name[i] == '*' && (at(i + 1, j) || at(i, j + 1))) ||
                     (pattern[j] == '*' && (at(i, j + 1) || at(i + 1, j)));
            else ok = (name[i] == '?' || pattern[j] == '?' || Up(name[i]) == Up(pattern[j])) && at(i + 1, j + 1);
            at(i, j) = ok ? 1 : 0;
        }
    }
    return at(0, 0) != 0;
}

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
