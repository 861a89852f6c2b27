/*
 * Keeps environment entries as NAME=VALUE strings, matching names after upper-casing both sides,
 * and finds the running executable through /proc/self/exe.
 */
#include "platform/environment.h"
#include "platform/ascii_case.h"

#include <unistd.h>

#include <cctype>
#include <climits>

extern char** environ;

namespace wyn {
namespace {
}  // namespace

Environment Environment::FromProcess() {
    std::vector<std::string> entries;
    // Copies each string at call time; Set and Unset later change only this copy.
    for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
    return Environment(std::move(entries));
}

std::optional<std::string> Environment::Get(std::string_view name) const {
    const std::string want = AsciiUpper(name);
    for (const std::string& e : entries_) {
        const size_t eq = e.find('=');
        if (eq == std::string::npos) continue;
        // The value starts after the first '=', so A=b=c gives b=c; entries without '=' are
        // skipped.
        if (AsciiUpper(std::string_view(e).substr(0, eq)) == want) return e.substr(eq + 1);
    }
    return std::nullopt;
}

void Environment::Set(std::string_view name, std::string_view value) {
    // Removing every match first leaves one entry for the name, appended last with the caller's
    // spelling: Set("path", "x") over PATH=/bin leaves path=x.
    Unset(name);
    entries_.push_back(std::string(name) + "=" + std::string(value));
}

void Environment::Unset(std::string_view name) {
    const std::string want = AsciiUpper(name);
    std::erase_if(entries_, [&](const std::string& e) {
        const size_t eq = e.find('=');
        return eq != std::string::npos && AsciiUpper(std::string_view(e).substr(0, eq)) == want;
    });
}

std::string ProgramHostPath() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

// For example /usr/bin/wyn gives /usr/bin, /wyn gives /, and an empty path gives ".".
std::string ProgramHostDir() {
    std::string p = ProgramHostPath();
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

}  // namespace wyn
