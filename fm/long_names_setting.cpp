/*
 * Decides whether the Long names mode is on when a run starts, and keeps the user's choice in a
 * small file in the configuration directory. LongNamesAtStart tries three sources in order: the
 * command-line option, then the environment variable, then the remembered file through
 * RememberedLongNames. RememberedLongNames scans the file line by line for the key.
 * RememberLongNames replaces the whole file with one key line.
 */
#include "fm/long_names_setting.h"

#include <algorithm>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_read.h"
#include "platform/dos/dos_safe_write.h"
#include "platform/environment.h"

namespace wyn {

namespace {

constexpr std::string_view kKey = "LongNames=";

// A backslash is added only when the path lacks one, so "C:\WYN" and "C:\WYN\" both give
// "C:\WYN\WYNFM.LFN"; an empty configDir gives the bare file name.
std::string FileIn(std::string_view configDir) {
    std::string path(configDir);
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path + std::string(kLongNamesFile);
}

// "on"/"off" and their kin; nullopt for anything else (a typo is no choice).
std::optional<bool> SwitchWord(std::string_view word) {
    while (!word.empty() && (word.back() == '\r' || word.back() == '\n' || word.back() == ' ')) word.remove_suffix(1);
    while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
    // Only trailing CR, LF and spaces and leading spaces are trimmed, so " On\r\n" gives "on"
    // (true), while a tab leaves the word unmatched (nullopt).
    const std::string w = AsciiLower(word);
    if (w == "1" || w == "on" || w == "yes") return true;
    if (w == "0" || w == "off" || w == "no") return false;
    return std::nullopt;
}

}  // namespace

bool RememberedLongNames(const Dos& dos, std::string_view configDir) {
    // The read is capped at 4096 bytes; a file that cannot be read counts as off.
    const std::optional<std::string> text = ReadWholeDosFile(dos, FileIn(configDir), 4096);
    if (!text) return false;
    // One "LongNames=on" line among any others a later version may add.
    size_t at = 0;
    while (at < text->size()) {
        size_t end = text->find('\n', at);
        if (end == std::string::npos) end = text->size();
        const std::string_view line = std::string_view(*text).substr(at, end - at);
        // The key must open the line and matches case-sensitively; the first such line decides,
        // and an unrecognised value there means off without looking further.
        if (line.substr(0, kKey.size()) == kKey) return SwitchWord(line.substr(kKey.size())).value_or(false);
        // Past the last line end + 1 exceeds the size and the loop ends.
        at = end + 1;
    }
    return false;
}

DosCode RememberLongNames(const Dos& dos, std::string_view configDir, bool on) {
    // Only the key line is written, so any other lines the file held are dropped.
    const std::string text = std::string(kKey) + (on ? "on" : "off") + "\r\n";
    return WriteWholeFile(dos, FileIn(configDir), text);
}

bool LongNamesAtStart(const Dos& dos, const Environment& env, std::vector<std::string>& args,
                      std::string_view configDir) {
    const auto option = std::find(args.begin(), args.end(), kLongNamesOption);
    if (option != args.end()) {
        // Every copy of the option is removed, so the remaining arguments never see it; the option
        // wins over the variable and the file.
        args.erase(std::remove(args.begin(), args.end(), kLongNamesOption), args.end());
        return true;
    }
    if (const std::optional<std::string> v = env.Get(kLongNamesVariable))
        if (const std::optional<bool> on = SwitchWord(*v)) return *on;
    return RememberedLongNames(dos, configDir);
}

}  // namespace wyn
