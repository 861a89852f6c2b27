// The cached picture of a drive's directory tree (TREEINFO.WYN): the node
// table, its 17-byte records, loading and saving it, finding a path in it, and
// the patches that keep it in step when directories are made, removed or
// renamed, so the tree window need not walk the disk each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_code.h"

namespace wyn {

class Dos;
struct OpContext;

// One directory of the tree, in depth-first pre-order (each directory
// immediately followed by its subtree); the first node is the root, with an
// empty name.
struct TreeNode {
    std::string name;      // DOS name in capitals, up to 12 characters
    int level = 0;         // 0 for the root
    int siblingCount = 0;  // subdirectories of the parent (0 for the root)
    int siblingIndex = 0;  // 1-based place among them (0 for the root)
    int childCount = 0;    // own subdirectories
    bool operator==(const TreeNode&) const = default;
};
using TreeTable = std::vector<TreeNode>;

constexpr size_t kTreeNodeBytes = 17;
// The table grows as needed up to this many nodes; a scan stops adding there.
constexpr size_t kMaxTreeNodes = 65535;
// The file keeps a level in one byte.
constexpr int kMaxTreeLevel = 255;

// The file's bytes: one record per node; counts above 255 are stored as 255.
std::string EncodeTree(const TreeTable& nodes);
// nullopt for bytes that cannot be a tree (cut records, a first node that is
// not the root, a level that jumps, a bad name): such a file is rescanned.
std::optional<TreeTable> DecodeTree(std::string_view bytes);
// Sets every node's sibling and child fields from the levels alone.
void RenumberTree(TreeTable& nodes);

// The directory components of a full DOS path: "C:\A\B\" -> {"A", "B"}, in capitals.
std::vector<std::string> TreePathComponents(std::string_view fullPath);

// How far a path was found: the node of the deepest component matched (0, the
// root, when none was) and how many components matched. Each component is
// looked for only inside the subtree of the one before it.
struct TreeMatch {
    size_t node = 0;
    size_t depth = 0;
};
TreeMatch FindTreePath(const TreeTable& nodes, const std::vector<std::string>& components);
// The full DOS path of a node: "C:\" for the root, else "C:\A\B".
std::string TreeNodePath(const TreeTable& nodes, size_t index, char drive);
// Index just past the subtree of a node.
size_t TreeSubtreeEnd(const TreeTable& nodes, size_t index);

// Patches of the table (no disk access).
// Adds a directory (and any missing directory above it) as the first child of
// its parent; false when nothing changed (already there, or too deep).
bool AddTreePath(TreeTable& nodes, const std::vector<std::string>& components);
// Removes a directory with its subtree; false when it was not there.
bool RemoveTreePath(TreeTable& nodes, const std::vector<std::string>& components);
// Moves a directory with its subtree to a new place or name; a source that is
// not in the tree only adds the target.
bool MoveTreePath(TreeTable& nodes, const std::vector<std::string>& from, const std::vector<std::string>& to);

// The drive a full DOS path lies on ("C:\..."), or 0.
char TreePathDrive(std::string_view fullPath);

// Reading and writing a drive's tree file. LoadTree falls back to a scan
// (saved at once, with its windows) when the file is missing or damaged.
// The windows ("Reading tree file...", "Saving tree file...") are shown when
// asked for and the operation has a screen.
TreeTable LoadTree(OpContext& ctx, char drive, bool showWindow);
// The file as it is, or nullopt when there is none or it is damaged.
std::optional<TreeTable> ReadTreeCache(const Dos& dos, char drive);
DosCode SaveTree(OpContext& ctx, char drive, const TreeTable& nodes, bool showWindow);

// Keeping the cache of a drive in step with directories made, removed or
// renamed by an operation. A drive without a tree file is left without one
// (the tree window scans it on first use). Many changes in a row (a tree
// copy) are collected and written once by Save or the destructor.
class TreeCacheEdit {
public:
    explicit TreeCacheEdit(const Dos& dos) : dos_(dos) {}
    ~TreeCacheEdit();
    TreeCacheEdit(const TreeCacheEdit&) = delete;
    TreeCacheEdit& operator=(const TreeCacheEdit&) = delete;

    // Full DOS paths of directories.
    void Added(std::string_view dirPath);
    void Removed(std::string_view dirPath);
    void Renamed(std::string_view fromPath, std::string_view toPath);
    // Writes what changed; a DOS code (the cache is only a cache: callers may ignore it).
    DosCode Save();

private:
    TreeTable* Table(char drive);
    std::string StoredPath(std::string_view dirPath) const;

    const Dos& dos_;
    char drive_ = 0;     // the drive whose table is held
    bool loaded_ = false;
    bool present_ = false;
    bool changed_ = false;
    TreeTable nodes_;
};

// One change, written at once.
void TreeCacheAdded(const Dos& dos, std::string_view dirPath);
void TreeCacheRemoved(const Dos& dos, std::string_view dirPath);
void TreeCacheRenamed(const Dos& dos, std::string_view fromPath, std::string_view toPath);

}  // namespace wyn
