// Tree walks in DOS terms for tree operations (scan, size, find, copy, delete): they never
// follow a symbolic link into a directory and never cross into another file system.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace wyn {

enum class WalkStep { Continue, SkipDir, Stop };

struct DosWalkEntry {
    std::string path;   // full DOS path of the entry
    DosDirEntry entry;
    int depth = 0;      // 0 for entries directly in the starting directory
    bool afterContents = false;  // second visit of a directory, once its contents were visited
};

// Visits every entry below dir that the attribute mask admits (directories always),
// parents before their contents; directories that were walked into are visited a second
// time afterwards (afterContents), which suits deletion. A directory reached through a
// symbolic link or on another file system is visited as an entry but not walked into.
// Returns 0, the visitor's stop (kDosOk too), or the first DOS code met while listing.
DosCode WalkDosTree(const Dos& dos, std::string_view dir, uint8_t attrMask,
                    const std::function<WalkStep(const DosWalkEntry&)>& visit);

}  // namespace wyn
