// Copy Tree, Move Tree and Directory Copy: the destination checks, the totals
// and the walks that recreate a directory tree somewhere else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fm/operations/copy_engine.h"
#include "fm/operation_support/tree_cache.h"

namespace wyn {

class CopyDialogs;

// What a tree count found (after an abort: aborted, the rest meaningless).
struct TreeCount {
    int64_t allocated = 0;  // bytes on the disk, whole clusters, directories included
    int64_t bytes = 0;
    int files = 0;
    int directories = 0;  // the starting directory included
    bool aborted = false;
};

// The directory services the walks use, which keep the stored directory tree
// in step with the disk. Tests may give plain ones.
struct TreeServices {
    // A directory the walk made (full DOS path).
    std::function<void(const std::string& path)> added;
    // A directory the walk emptied and removed (may be unset).
    std::function<void(const std::string& path)> removed;
    // Counts a directory with its "Tree Size" window.
    std::function<TreeCount(const std::string& path)> treeSize;
    // A whole directory was renamed to another place (may be unset).
    std::function<void(const std::string& from, const std::string& to)> renamed;
};

// The program's directory services: every directory made, removed or renamed
// is patched into the stored tree (TREEINFO.WYN), which is written once when
// this goes. The tree window reads that file each time it opens, so nothing
// else holds a tree that could go stale.
class StoredTreeServices {
public:
    explicit StoredTreeServices(OpContext& ctx);
    ~StoredTreeServices();
    StoredTreeServices(const StoredTreeServices&) = delete;
    StoredTreeServices& operator=(const StoredTreeServices&) = delete;
    const TreeServices& Services() const { return services_; }

private:
    OpContext& ctx_;
    TreeCacheEdit edit_;
    TreeServices services_;
};

// Recreates the directory src, with everything below it, inside the directory
// destParent (under src's own name, a long one kept), copying or moving each
// file; a moved tree's emptied directories are removed. Symbolic links are
// recreated as links, never followed; a directory on another file system is
// made empty, never entered. Whether (in a move) src is gone.
bool CopyTreeLevel(CopyRun& run, const TreeServices& tree, bool move, const std::string& src,
                   const std::string& destParent);
// Copies what the directory src holds into the existing directory dst, for
// Directory Copy: DESCRIPT.ION files left out (each copied file writes its own
// line), Esc looked at after every entry.
void CopyDirectoryLevel(CopyRun& run, const TreeServices& tree, const std::string& src, const std::string& dst);

// Copy Tree (move false) and Move Tree over the highlighted directory.
OpResult CopyTreeFiles(OpContext& ctx, CopyDialogs& dialogs, const TreeServices& tree, bool move);
// Directory Copy of the active panel's directory.
OpResult DirectoryCopyFiles(OpContext& ctx, CopyDialogs& dialogs, const TreeServices& tree);

// The commands as the program runs them: the destination dialog, the Tree
// Size window, and the stored directory tree kept in step.
OpResult CopyTreeCommand(OpContext& ctx);
OpResult MoveTreeCommand(OpContext& ctx);
OpResult DirectoryCopyCommand(OpContext& ctx);

}  // namespace wyn
