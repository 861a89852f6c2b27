// A tree walk that gives only DOS names and whether each entry is a directory:
// no stamps or sizes, so a file costs no call of its own (the kind comes from
// the directory listing). Find's name search and the tree scan walk whole
// drives with it. Like WalkDosTree it never follows a symbolic link into a
// directory, never crosses into another file system and passes over
// directories it cannot read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_walk.h"

namespace wyn {

struct DosNameEntry {
    std::string_view dir;    // DOS path of its directory, with a trailing "\"
    std::string_view name;   // DOS name (8.3 or alias)
    bool directory = false;  // a directory, or a link to one (links are never entered)
    bool link = false;       // a symbolic link
    int depth = 0;           // 0 for entries directly in the starting directory
    size_t index = 0;        // its place among its directory's entries (0-based) ...
    size_t count = 0;        // ... and how many there are
    // A directory's attribute byte (hidden, system) when the walk was asked for
    // it; 0 for files and links, whose attributes cost a call each.
    uint8_t attr = 0;
    // A regular file's size when the walk was asked for sizes (one call a file); else 0.
    uint64_t size = 0;
    // Its host name in the directory the walk holds open (valid during the
    // visit), to act on the very entry listed without looking its path up.
    std::string_view hostName;
    int dirFd = -1;
};

// What a walk reads besides names, each at a cost of one call per entry it concerns.
struct DosNameReads {
    bool directoryAttributes = false;  // from the descriptor the walk opens anyway
    bool fileSizes = false;
};

// Visits the entries below dir, a directory's contents right after it (SkipDir
// keeps out of it), reading what `reads` asks for. Each directory is listed
// once and entered through its parent's descriptor, without following a link,
// and only when it is still the directory listed (device and inode): one
// swapped for a link or another directory meanwhile, or one that is its own
// ancestor (a bind mount), is passed over. There is no depth limit: the walk
// keeps its place on a stack of its own and holds a bounded number of
// directories open, however deep the tree. Each directory it could not read,
// enter or come back to is told to trouble (its DOS path and the reason: too
// many open files, a read error, access denied, changed meanwhile) and the
// walk goes on. Returns kDosOk, or kDosPathNotFound when dir is no directory.
DosCode WalkDosNames(const Dos& dos, std::string_view dir, const std::function<WalkStep(const DosNameEntry&)>& visit,
                     DosNameReads reads = {}, const std::function<void(std::string_view, DosCode)>& trouble = {});

// The same walk over a host folder held open as dirFd (only read, never
// closed), for folders of the program's own that no drive shows: each entry's
// dir is its host path below the folder, every level followed by "/" ("" for
// the folder's own entries), and troubles name directories the same way.
// left, when given, is told of each directory the walk has come out of, with
// the descriptor of its parent and its host name there, which lets a walk
// remove a directory once it has emptied it. An entry's own name there is
// hostName (name is its DOS alias). Returns kDosOk (a folder it cannot list is
// told to trouble, with the path ""), or the host's reason it cannot open it.
DosCode WalkHostFolder(int dirFd, const std::function<WalkStep(const DosNameEntry&)>& visit,
                       const std::function<void(std::string_view, DosCode)>& trouble = {},
                       const std::function<void(int, std::string_view)>& left = {});

// One host directory's entries in directory order, named as a directory
// search names them, their kind taken from the listing: a directory is
// stated only to tell a mount point, a symbolic link (which is never
// followed) and an entry of unknown kind only for what it is. Attributes,
// stamps and sizes are left empty (attr holds kAttrDirectory alone) for the
// caller to read where it needs them; a directory has its device and inode.
// With an inode given, hostDir must be that very directory, never reached
// through a link at its last step (kDosEntryReplaced otherwise): a walk that
// listed it as a directory never enters what was put in its place since.
// Returns kDosOk or a DOS code.
[[nodiscard]] DosCode ListDosNames(const std::string& hostDir, std::vector<DosDirEntry>& out, uint64_t device = 0,
                                   uint64_t inode = 0);
// The same for a directory held open (dirFd is only read, never closed).
[[nodiscard]] DosCode ListDosNamesAt(int dirFd, std::vector<DosDirEntry>& out);

}  // namespace wyn
