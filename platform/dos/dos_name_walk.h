// A tree walk that gives only DOS names and whether each entry is a directory:
// no attributes, stamps or sizes, so a file costs no call of its own. Find's
// name search walks whole drives with it. Like WalkDosTree it never follows a
// symbolic link into a directory, never crosses into another file system and
// passes over directories it cannot read.
#pragma once

#include <functional>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/dos_walk.h"

namespace wyn {

struct DosNameEntry {
    std::string_view dir;   // DOS path of its directory, with a trailing "\"
    std::string_view name;  // DOS name (8.3 or alias)
    bool directory = false; // a directory, or a link to one (links are never entered)
};

// Visits the entries below dir, a directory's contents right after it (SkipDir
// keeps out of it). Returns kDosOk, or kDosPathNotFound when dir is no directory.
int WalkDosNames(const Dos& dos, std::string_view dir, const std::function<WalkStep(const DosNameEntry&)>& visit);

}  // namespace wyn
