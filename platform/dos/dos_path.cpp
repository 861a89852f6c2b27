/*
 * Turns typed DOS paths into absolute ones and back into parts. ExpandDosPath normalises the
 * separators and takes any drive prefix. For a relative path it first seeds the components from
 * currentDirOf through SplitDosPath, then applies the typed components and rebuilds the result
 * with JoinDosPath.
 */
#include "platform/dos/dos_path.h"

#include "platform/dos/dos_names.h"

namespace wyn {

std::string ExpandDosPath(std::string_view path, char currentDrive,
                          const std::function<std::string(char)>& currentDirOf) {
    std::string p(path);
    for (char& c : p)
        if (c == '/') c = '\\';
    char drive = DosUpperChar(currentDrive);
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        drive = DosUpperChar(p[0]);
        p.erase(0, 2);
    }
    std::vector<std::string> parts;
    // Seeded components are always upper-cased; only a typed last name keeps its case.
    size_t fromCwd = 0;  // components that came from the current directory
    if (p.empty() || p[0] != '\\') {
        const std::string cwd = currentDirOf ? currentDirOf(drive) : std::string();
        for (const std::string& c : SplitDosPath(std::string(1, drive) + ":\\" + cwd).components) parts.push_back(c);
        fromCwd = parts.size();
    }
    size_t pos = 0;
    bool typedLast = false;
    // The <= reads the final component after the last separator; empty pieces from doubled or
    // trailing backslashes are skipped.
    while (pos <= p.size()) {
        size_t end = p.find('\\', pos);
        if (end == std::string::npos) end = p.size();
        const std::string_view comp = std::string_view(p).substr(pos, end - pos);
        pos = end + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            if (!parts.empty()) parts.pop_back();
            // Popping into the seeded part lowers the mark, so a name typed afterwards counts as
            // typed.
            if (fromCwd > parts.size()) fromCwd = parts.size();
            typedLast = false;
            continue;
        }
        parts.emplace_back(comp);
        typedLast = true;
    }
    for (size_t i = 0; i < parts.size(); ++i)
        if (!(typedLast && i + 1 == parts.size() && i >= fromCwd)) parts[i] = DosUpper(parts[i]);
    return JoinDosPath(drive, parts);
}

DosPathParts SplitDosPath(std::string_view expanded) {
    DosPathParts out;
    if (expanded.size() >= 2 && expanded[1] == ':') {
        out.drive = DosUpperChar(expanded[0]);
        expanded.remove_prefix(2);
    }
    size_t pos = 0;
    while (pos <= expanded.size()) {
        size_t end = expanded.find_first_of("\\/", pos);
        if (end == std::string_view::npos) end = expanded.size();
        if (end > pos) out.components.emplace_back(expanded.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

std::string JoinDosPath(char drive, const std::vector<std::string>& components) {
    std::string out = std::string(1, drive) + ":";
    // No components gives the root "C:\", never a bare "C:".
    if (components.empty()) return out + "\\";
    for (const std::string& c : components) out += "\\" + c;
    return out;
}

}  // namespace wyn
