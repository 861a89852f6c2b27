// DOS path text: expansion like FExpand, and splitting into drive and components.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wyn {

// Expands a DOS path: both slashes, "X:" drive-relative paths against that drive's current
// directory, "." and ".." (never above the root), repeated separators. The drive letter and
// every directory are upper-cased; the last component keeps the case it was given, since it
// may be a name to create. currentDirOf gives a drive's current directory below its root
// ("DIR\SUB", "" at the root). The result is "C:\" or "C:\DIR\NAME".
std::string ExpandDosPath(std::string_view path, char currentDrive,
                          const std::function<std::string(char)>& currentDirOf);

struct DosPathParts {
    char drive = 0;
    std::vector<std::string> components;  // below the root
};
// Splits an expanded path ("C:\A\B").
DosPathParts SplitDosPath(std::string_view expanded);
std::string JoinDosPath(char drive, const std::vector<std::string>& components);

// A directory path ending in exactly one "\" ("C:\DOC" -> "C:\DOC\"; "C:\" stays).
inline std::string WithTrailingBackslash(std::string path) {
    if (path.empty() || path.back() != '\\') path += '\\';
    return path;
}

// A name inside a directory: "C:\DOC" or "C:\DOC\" and "A.TXT" -> "C:\DOC\A.TXT".
inline std::string DosChildPath(std::string_view dir, std::string_view name) {
    std::string path = WithTrailingBackslash(std::string(dir));
    path += name;
    return path;
}

// The two sides of a path's last "\": the directory with that "\" ("C:\DOC\A.TXT" ->
// "C:\DOC\"; "" when there is none) and the name after it (the whole path when there is none).
inline std::string_view DirOf(std::string_view path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}
inline std::string_view NameOf(std::string_view path) {
    const size_t slash = path.rfind('\\');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace wyn
