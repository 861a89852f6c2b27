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

#include "fm/operation_support/find_view.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

class Dos;

constexpr size_t kFindBlockSize = 65534;
constexpr size_t kFindPatternLength = 12;
constexpr size_t kFindTextLength = 40;

struct FindOutcome {
    std::vector<FindResult> results;  // in the order found
    bool capped = false;              // memory ran out before every match was kept
    bool aborted = false;             // Esc
    uint64_t bytesSearched = 0;
    // The directories the walk could not read, as the message tells them;
    // empty when it read every one.
    std::string unread;
};

// The directory the walk starts from: the drive's root ("C:\") for Entire
// Disk, else the panel's directory.
std::string FindStartDirectory(FindScope scope, std::string_view panelPath);
// Walks from start; Esc (polled with the progress) stops it. Directories
// reached through symbolic links or on other file systems are not entered,
// unreadable ones are passed over and named in `unread`, and only regular
// files are read.
FindOutcome SearchFiles(const Dos& dos, OpUi& ui, const FindRequest& request, std::string_view start,
                        FindView* view);

// "readme.txt   in C:\DOCS\": the name padded to 12, " in ", the directory.
std::string FindResultLine(const FindResult& r);
// A result as its list line shows it in `cells` cells: in the Long names mode
// the whole host path (UTF-8), cut after its drive with "…" when it is longer;
// otherwise FindResultLine.
std::string FindResultText(const FindResult& r, size_t cells);
// By the whole line in capitals: by name, then by directory.
void SortFindResults(std::vector<FindResult>& results);
// "Find Files - Pattern: *.C  (12 found)".
std::string FindListTitle(std::string_view pattern, size_t found);

// The command with `dialogs` as its screens, for a file panel.
OpResult FindFiles(OpContext& ctx, FindDialogs& dialogs);

}  // namespace wyn
