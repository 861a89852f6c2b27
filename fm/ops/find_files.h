// Find file(s): walks a drive or a directory tree for files whose names match
// a wildcard pattern and, when asked, whose contents hold a text; the matches
// are sorted and offered in a list, and the chosen one becomes the active
// panel's directory and cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/operation/op_context.h"

namespace wyn {

class Dos;

constexpr size_t kMaxFindResults = 5000;
constexpr size_t kFindBlockSize = 65534;
constexpr size_t kFindPatternLength = 12;
constexpr size_t kFindTextLength = 40;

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
};

// What the walk shows while it runs: the calls come when the operation's
// progress is due (about every 50 ms), and once more at the start and the end.
class FindView {
public:
    virtual ~FindView() = default;
    virtual void ShowDirectory(std::string_view dir) = 0;
    // capped: 5000 are stored and more were found.
    virtual void ShowMatches(size_t matches, bool capped) = 0;
    // After a block of a file's contents; bytes counts the whole search.
    virtual void ShowContent(std::string_view file, uint64_t bytes) = 0;
};

struct FindOutcome {
    std::vector<FindResult> results;  // in the order found
    bool capped = false;
    bool aborted = false;             // Esc
    uint64_t bytesSearched = 0;
};

// The directory the walk starts from: the drive's root ("C:\") for Entire
// Disk, else the panel's directory.
std::string FindStartDirectory(FindScope scope, std::string_view panelPath);
// Walks from start; Esc (polled with the progress) stops it. Directories
// reached through symbolic links or on other file systems are not entered,
// unreadable ones are passed over, and only regular files are read.
FindOutcome SearchFiles(const Dos& dos, OpUi& ui, const FindRequest& request, std::string_view start,
                        FindView* view);

// "readme.txt   in C:\DOCS\": the name padded to 12, " in ", the directory.
std::string FindResultLine(const FindResult& r);
// By the whole line in capitals: by name, then by directory.
void SortFindResults(std::vector<FindResult>& results);
// "Find Files - Pattern: *.C  (12 found)".
std::string FindListTitle(std::string_view pattern, size_t found);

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

// The command with `dialogs` as its screens, for a file panel.
OpResult FindFiles(OpContext& ctx, FindDialogs& dialogs);

}  // namespace wyn
