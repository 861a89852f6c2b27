/*
 * Finds one variable by scanning the entries in order for the first that starts with the
 * upper-cased "NAME=".
 */
#include "fm/shell/run_env.h"

#include "platform/environment.h"

namespace wyn {

std::string GetEnvValue(const Environment& env, std::string_view name, std::string_view programPath) {
    if (name == "=") return std::string(programPath);
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // A name that already ends in "=" gets no second one, so "path" and "PATH=" both match an
    // entry "PATH=...".
    if (key.empty() || key.back() != '=') key += '=';
    for (const std::string& entry : env.Entries())
        if (entry.compare(0, key.size(), key) == 0) return entry.substr(key.size());
    return {};
}

}  // namespace wyn
