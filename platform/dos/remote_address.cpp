#include "platform/dos/remote_address.h"

#include <cctype>

namespace wyn {
namespace {

// prefix must already be lower case; only text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

size_t SchemeLength(std::string_view text) {
    if (StartsWithNoCase(text, "ssh://")) return 6;
    if (StartsWithNoCase(text, "sftp://")) return 7;
    return 0;
}

// Letters, digits, '.', '-' and '_', not starting with '-' (which ssh would read as an option).
bool SafeAddressPart(std::string_view s, bool allowColon) {
    // Each part is capped at 255 characters.
    if (s.empty() || s.size() > 255 || s[0] == '-') return false;
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '.' || c == '-' || c == '_' || (allowColon && c == ':'))) return false;
    }
    return true;
}

}  // namespace

bool LooksRemote(std::string_view text) { return SchemeLength(text) != 0; }

std::optional<RemoteAddress> ParseRemoteAddress(std::string_view text) {
    const size_t scheme = SchemeLength(text);
    if (scheme == 0) return std::nullopt;
    std::string_view rest = text.substr(scheme);
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    RemoteAddress out;
    // With rfind, the last '@' ends the user, so an earlier '@' stays in the user and fails
    // SafeAddressPart.
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
        out.user = std::string(authority.substr(0, at));
        authority = authority.substr(at + 1);
        if (!SafeAddressPart(out.user, false)) return std::nullopt;
    }
    std::string_view portText;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = std::string(authority.substr(1, close - 1));
        // A bracketed host must hold a colon, so "[nas]" is refused. Colons are allowed only
        // inside brackets.
        if (!SafeAddressPart(out.host, true) || out.host.find(':') == std::string::npos) return std::nullopt;
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            portText = after.substr(1);
            if (portText.empty()) return std::nullopt;
        }
    } else {
        const size_t colon = authority.find(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            if (portText.empty()) return std::nullopt;
        }
        if (!SafeAddressPart(out.host, false)) return std::nullopt;
    }
    if (!portText.empty()) {
        // At most five digits, so the value cannot overflow int before the range check; "0" and
        // "65536" are both refused.
        if (portText.size() > 5) return std::nullopt;
        int port = 0;
        for (char c : portText) {
            if (c < '0' || c > '9') return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535) return std::nullopt;
        out.port = port;
    }
    // The path reaches sshfs as one argument, never a shell; still, control
    // characters have no business in it.
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    // Trailing slashes are dropped and the home forms become relative: "/srv/x//" gives "/srv/x",
    // "/~/" gives "" (home), and "/~/docs" gives "docs".
    std::string p(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p == "/~") p.clear();
    else if (p.rfind("/~/", 0) == 0) p = p.substr(3);
    out.path = p;
    return out;
}

std::string RemoteAddress::SshfsSource() const {
    std::string s;
    if (!user.empty()) s += user + "@";
    // A host with a colon is an IPv6 address and is bracketed so its colons are not taken for the
    // host/path separator.
    s += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return s + ":" + path;
}

std::string RemoteAddress::Display() const { return user.empty() ? host : user + "@" + host; }

std::string RemoteAddress::Canonical() const {
    std::string s = "ssh://";
    if (!user.empty()) s += user + "@";
    s += host.find(':') != std::string::npos ? "[" + host + "]" : host;
    if (port) s += ":" + std::to_string(port);
    if (path.empty()) return s + "/~";
    return s + (path[0] == '/' ? "" : "/~/") + path;
}

}  // namespace wyn
