// What Find file(s) asks and shows through the screen: the "Find File(s)"
// dialog, the walk's progress in its window, the "Sorting files..." notice
// and the list of found files. The program implements them over its
// windows; tests script them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wyn {

// The radio group's choices plus one, as the request has always numbered them.
enum class FindScope : uint8_t { EntireDisk = 2, CurrentAndBelow = 3, CurrentOnly = 4 };

struct FindRequest {
    std::string pattern = "*.*";
    std::string containing;  // empty: names only
    bool caseSensitive = false;
    FindScope scope = FindScope::EntireDisk;
};

struct FindResult {
    std::string name;  // lower case
    std::string dir;   // with a trailing "\"
    // In the Long names mode, the same path with host names ("C:\My Files\"
    // and "Report 2026.txt"); empty otherwise.
    std::string hostDir;
    std::string hostName;
};

// What the walk shows while it runs: the calls come when the operation's
// progress is due (about every 50 ms), and once more at the start and the end.
class FindView {
public:
    virtual ~FindView() = default;
    virtual void ShowDirectory(std::string_view dir) = 0;
    // capped: memory ran out, and more were found than are stored.
    virtual void ShowMatches(size_t matches, bool capped) = 0;
    // After a block of a file's contents; bytes counts the whole search.
    virtual void ShowContent(std::string_view file, uint64_t bytes) = 0;
};

// The screens of the command.
class FindDialogs {
public:
    virtual ~FindDialogs() = default;
    // The "Find File(s)" dialog; nullopt when cancelled.
    virtual std::optional<FindRequest> Ask() = 0;
    // The progress of the walk in the dialog's window (may be null).
    virtual FindView* Progress(const FindRequest& request) = 0;
    // "Sorting files..." while the results are sorted.
    virtual void Sorting() = 0;
    // The sorted results in a list; the index chosen, or nullopt for Esc.
    virtual std::optional<size_t> Choose(const std::vector<FindResult>& results, const std::string& title) = 0;
};

}  // namespace wyn
