/*
 * Keeps a drive's directory tree as a flat pre-order table in which a node's level alone fixes its
 * parent, and converts it to and from 17-byte file records. Lookups walk the table a component at
 * a time inside each matched subtree. The Add, Remove and Move patches edit the vector and then
 * call RenumberTree, so sibling and child counts are rebuilt from levels, not kept by hand.
 * TreeCacheEdit loads one drive's table lazily and writes it once: on a drive switch, on Save, or
 * when it is destroyed.
 */
#include "fm/operation_support/tree_cache.h"

#include <algorithm>
#include <memory>

#include "fm/operation_support/op_context.h"
#include "fm/operation_support/tree_walk.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/tree_file.h"

namespace wyn {

namespace {

constexpr size_t kNameBytes = 12;

// In-memory counts can exceed a byte; the file gets 255 for anything larger.
uint8_t Clamp255(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Rejects what cannot be one directory component, such as "..", a backslash or more than 12 bytes.
bool UsableName(std::string_view name) {
    if (name.empty() || name.size() > kNameBytes || name == "." || name == "..") return false;
    for (const char c : name)
        if (c == '\0' || c == '\\' || c == '/' || c == ':') return false;
    return true;
}

// The first node at the given level inside [from, end) named name.
size_t FindChild(const TreeTable& nodes, size_t parent, const std::string& name) {
    // Index 0 is the root and never a child, so 0 doubles as "not found".
    const size_t end = TreeSubtreeEnd(nodes, parent);
    const int level = nodes[parent].level + 1;
    for (size_t i = parent + 1; i < end; ++i)
        if (nodes[i].level == level && nodes[i].name == name) return i;
    return 0;
}

// The small "Wyn Tree" notice while the file is read or written.
std::unique_ptr<OpNotice> Notice(OpContext& ctx, bool show, BusyNotice which) {
    return show ? ctx.ui.ShowBusyNotice(which) : nullptr;
}

}  // namespace

std::string EncodeTree(const TreeTable& nodes) {
    std::string out;
    out.reserve(nodes.size() * kTreeNodeBytes);
    for (const TreeNode& n : nodes) {
        // Record layout: byte 0 is the name length, bytes 1-12 the name padded with zeros, then
        // one byte each for level, sibling count, sibling index and child count.
        const size_t len = std::min(n.name.size(), kNameBytes);
        out.push_back(static_cast<char>(len));
        out.append(n.name, 0, len);
        out.append(kNameBytes - len, '\0');
        out.push_back(static_cast<char>(Clamp255(n.level)));
        out.push_back(static_cast<char>(Clamp255(n.siblingCount)));
        out.push_back(static_cast<char>(Clamp255(n.siblingIndex)));
        out.push_back(static_cast<char>(Clamp255(n.childCount)));
    }
    return out;
}

std::optional<TreeTable> DecodeTree(std::string_view bytes) {
    // Rejects empty input, a partial record or too many records: 34 bytes give two nodes, 35 give
    // nullopt.
    if (bytes.empty() || bytes.size() % kTreeNodeBytes != 0 || bytes.size() / kTreeNodeBytes > kMaxTreeNodes)
        return std::nullopt;
    TreeTable nodes;
    nodes.reserve(bytes.size() / kTreeNodeBytes);
    for (size_t at = 0; at < bytes.size(); at += kTreeNodeBytes) {
        const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
        const size_t len = byte(0);
        if (len > kNameBytes) return std::nullopt;
        TreeNode n;
        n.name = std::string(bytes.substr(at + 1, len));
        n.level = byte(13);
        n.siblingCount = byte(14);
        n.siblingIndex = byte(15);
        n.childCount = byte(16);
        // The first record must be the nameless level-0 root; each later one sits at level 1 or
        // deeper and at most one level below its predecessor, which keeps the pre-order parent
        // rule sound.
        if (nodes.empty()) {
            if (n.level != 0 || len != 0) return std::nullopt;
        } else if (n.level < 1 || n.level > nodes.back().level + 1 || !UsableName(n.name)) {
            return std::nullopt;
        }
        nodes.push_back(std::move(n));
    }
    return nodes;
}

void RenumberTree(TreeTable& nodes) {
    // Walking in order with a stack of open parents: a node's parent is the
    // nearest earlier node one level up.
    std::vector<size_t> parents;
    std::vector<std::vector<size_t>> children(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        while (!parents.empty() && nodes[parents.back()].level >= nodes[i].level) parents.pop_back();
        if (!parents.empty()) children[parents.back()].push_back(i);
        parents.push_back(i);
    }
    if (!nodes.empty()) nodes[0].siblingCount = nodes[0].siblingIndex = 0;
    for (size_t p = 0; p < nodes.size(); ++p) {
        const auto& kids = children[p];
        nodes[p].childCount = static_cast<int>(kids.size());
        for (size_t k = 0; k < kids.size(); ++k) {
            nodes[kids[k]].siblingCount = static_cast<int>(kids.size());
            nodes[kids[k]].siblingIndex = static_cast<int>(k + 1);
        }
    }
}

std::vector<std::string> TreePathComponents(std::string_view fullPath) {
    std::vector<std::string> out;
    // The drive prefix is dropped and empty parts are skipped, so a doubled or trailing backslash
    // adds no component.
    if (fullPath.size() >= 2 && fullPath[1] == ':') fullPath.remove_prefix(2);
    size_t at = 0;
    while (at < fullPath.size()) {
        size_t end = fullPath.find('\\', at);
        if (end == std::string_view::npos) end = fullPath.size();
        if (end > at) out.push_back(AsciiUpper(fullPath.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

size_t TreeSubtreeEnd(const TreeTable& nodes, size_t index) {
    size_t i = index + 1;
    while (i < nodes.size() && nodes[i].level > nodes[index].level) ++i;
    return i;
}

TreeMatch FindTreePath(const TreeTable& nodes, const std::vector<std::string>& components) {
    TreeMatch m;
    if (nodes.empty()) return m;
    // Stops at the first unmatched component, leaving node at the deepest match so AddTreePath can
    // insert the rest under it.
    for (const std::string& c : components) {
        const size_t next = FindChild(nodes, m.node, c);
        if (next == 0) break;
        m.node = next;
        ++m.depth;
    }
    return m;
}

std::string TreeNodePath(const TreeTable& nodes, size_t index, char drive) {
    std::string path;
    if (index < nodes.size()) {
        int level = nodes[index].level;
        path = nodes[index].name;
        // Walking back, the first earlier node with a smaller level is the parent, then its
        // parent, up to level 1. For root, A, B (levels 0,1,2) index 2 gives "C:\A\B".
        for (size_t i = index; i-- > 0 && level > 1;) {
            if (nodes[i].level < level && nodes[i].level > 0) {
                path = nodes[i].name + "\\" + path;
                level = nodes[i].level;
            }
        }
    }
    return std::string(1, drive) + ":\\" + path;
}

bool AddTreePath(TreeTable& nodes, const std::vector<std::string>& components) {
    // An empty table has no root to hang a path on; a path deeper than a level byte holds is
    // refused.
    if (nodes.empty() || components.empty() || static_cast<int>(components.size()) > kMaxTreeLevel) return false;
    TreeMatch m = FindTreePath(nodes, components);
    if (m.depth == components.size()) return false;
    for (; m.depth < components.size(); ++m.depth) {
        if (nodes.size() >= kMaxTreeNodes || !UsableName(components[m.depth])) break;
        TreeNode n;
        n.name = components[m.depth];
        n.level = nodes[m.node].level + 1;
        // Inserting right after the parent makes the new node its first child; advancing node to
        // it places the next missing component under it in turn.
        nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(m.node + 1), std::move(n));
        m.node += 1;
    }
    RenumberTree(nodes);
    return true;
}

bool RemoveTreePath(TreeTable& nodes, const std::vector<std::string>& components) {
    if (components.empty()) return false;
    const TreeMatch m = FindTreePath(nodes, components);
    if (m.depth != components.size()) return false;
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(m.node),
                nodes.begin() + static_cast<std::ptrdiff_t>(TreeSubtreeEnd(nodes, m.node)));
    RenumberTree(nodes);
    return true;
}

bool MoveTreePath(TreeTable& nodes, const std::vector<std::string>& from, const std::vector<std::string>& to) {
    if (from.empty() || to.empty() || from == to) return false;
    const TreeMatch src = FindTreePath(nodes, from);
    // With nothing to move, the target is recorded as a new directory.
    if (src.depth != from.size()) return AddTreePath(nodes, to);
    // A directory never moves into itself; the caller refused that already.
    if (to.size() > from.size() && std::equal(from.begin(), from.end(), to.begin())) return false;
    const size_t end = TreeSubtreeEnd(nodes, src.node);
    TreeTable moved(nodes.begin() + static_cast<std::ptrdiff_t>(src.node),
                    nodes.begin() + static_cast<std::ptrdiff_t>(end));
    // The subtree is copied out and erased before the target parent is looked up, because the
    // erase shifts the indexes after it.
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(src.node), nodes.begin() + static_cast<std::ptrdiff_t>(end));
    // The parent of the target (made when missing), then the subtree under it.
    const std::vector<std::string> parent(to.begin(), to.end() - 1);
    if (!parent.empty()) AddTreePath(nodes, parent);
    const TreeMatch p = FindTreePath(nodes, parent);
    // The parent could not be found or made (too deep, a bad name or a full table). The source is
    // gone already, so the table still changed.
    if (p.depth != parent.size()) {
        RenumberTree(nodes);
        return true;
    }
    // The moved subtree is then dropped in favour of the entry already listed.
    if (FindChild(nodes, p.node, to.back()) != 0) {  // the target was listed already
        RenumberTree(nodes);
        return true;
    }
    // Rebases the moved levels on the new parent: a level-3 directory moved under a level-1 parent
    // gets shift 1+1-3 = -1.
    const int shift = nodes[p.node].level + 1 - moved.front().level;
    for (TreeNode& n : moved) n.level += shift;
    moved.front().name = to.back();
    // Nodes pushed past the level limit are dropped, then the tail is cut so the table stays
    // within kMaxTreeNodes.
    if (moved.back().level > kMaxTreeLevel || nodes.size() + moved.size() > kMaxTreeNodes) {
        moved.erase(std::remove_if(moved.begin(), moved.end(), [](const TreeNode& n) { return n.level > kMaxTreeLevel; }),
                    moved.end());
        if (nodes.size() + moved.size() > kMaxTreeNodes) moved.resize(kMaxTreeNodes - nodes.size());
    }
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(p.node + 1), moved.begin(), moved.end());
    RenumberTree(nodes);
    return true;
}

char TreePathDrive(std::string_view fullPath) {
    // Returns 0 without a drive letter; a lowercase letter comes back in capitals.
    if (fullPath.size() < 2 || fullPath[1] != ':') return 0;
    return AsciiUpper(fullPath[0]);
}

std::optional<TreeTable> ReadTreeCache(const Dos& dos, char drive) {
    std::string bytes;
    if (ReadTreeFile(dos, drive, kMaxTreeNodes * kTreeNodeBytes, bytes) != kDosOk) return std::nullopt;
    std::optional<TreeTable> nodes = DecodeTree(bytes);
    // The file keeps counts in a byte each; the table's own are exact.
    if (nodes) RenumberTree(*nodes);
    return nodes;
}

TreeTable LoadTree(OpContext& ctx, char drive, bool showWindow) {
    {
        // The notice lives only in this block, so it is gone before a fallback scan starts.
        const std::unique_ptr<OpNotice> notice = Notice(ctx, showWindow, BusyNotice::ReadingTreeFile);
        if (std::optional<TreeTable> t = ReadTreeCache(ctx.dos, drive)) return std::move(*t);
    }
    TreeTable nodes = ScanTree(ctx, drive);
    IgnoreError(SaveTree(ctx, drive, nodes, true));  // without a file the next use scans again
    return nodes;
}

DosCode SaveTree(OpContext& ctx, char drive, const TreeTable& nodes, bool showWindow) {
    const std::unique_ptr<OpNotice> notice = Notice(ctx, showWindow, BusyNotice::SavingTreeFile);
    return WriteTreeFile(ctx.dos, drive, EncodeTree(nodes));
}

TreeCacheEdit::~TreeCacheEdit() { IgnoreError(Save()); }  // a stale cache is rescanned when found wanting

TreeTable* TreeCacheEdit::Table(char drive) {
    if (drive == 0) return nullptr;
    if (!loaded_ || drive != drive_) {
        // Only one table is held, so switching drive writes the previous drive's pending changes
        // first.
        IgnoreError(Save());  // see the destructor
        drive_ = drive;
        loaded_ = true;
        changed_ = false;
        std::optional<TreeTable> t = ReadTreeCache(dos_, drive);
        // Without a file present_ stays false and every edit for this drive is skipped, so no file
        // is created.
        present_ = t.has_value();
        nodes_ = present_ ? std::move(*t) : TreeTable{};
    }
    return present_ ? &nodes_ : nullptr;
}

// The tree file holds 8.3 names only. A directory made or renamed under a long
// name (Long names mode) goes in by the alias the directory services give it,
// as every other program that reads the file will know it.
std::string TreeCacheEdit::StoredPath(std::string_view dirPath) const {
    // A path made only of valid DOS names is stored as given. Otherwise it is mapped to the host
    // path and back to get the alias, and the given path is kept when either lookup fails.
    const std::vector<std::string> parts = TreePathComponents(dirPath);
    const bool allDosNames = std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        return Dos::ValidDosName(part);
    });
    if (allDosNames) return std::string(dirPath);
    if (const std::optional<std::string> host = dos_.HostPath(dirPath))
        if (std::optional<std::string> dos = dos_.DosPathOf(*host)) return std::move(*dos);
    return std::string(dirPath);
}

void TreeCacheEdit::Added(std::string_view dirPath) {
    const std::string stored = StoredPath(dirPath);
    // changed_ accumulates, so one effective patch among many still forces a write.
    if (TreeTable* t = Table(TreePathDrive(stored))) changed_ |= AddTreePath(*t, TreePathComponents(stored));
}

void TreeCacheEdit::Removed(std::string_view dirPath) {
    if (TreeTable* t = Table(TreePathDrive(dirPath))) changed_ |= RemoveTreePath(*t, TreePathComponents(dirPath));
}

void TreeCacheEdit::Renamed(std::string_view fromPath, std::string_view toPath) {
    const std::string stored = StoredPath(toPath);
    const char from = TreePathDrive(fromPath), to = TreePathDrive(stored);
    // One table cannot hold a move across drives, so it becomes a removal on one drive and an
    // addition on the other.
    if (from != to) {
        Removed(fromPath);
        Added(stored);
        return;
    }
    if (TreeTable* t = Table(from))
        changed_ |= MoveTreePath(*t, TreePathComponents(fromPath), TreePathComponents(stored));
}

DosCode TreeCacheEdit::Save() {
    if (!loaded_ || !present_ || !changed_) return kDosOk;
    // Cleared before writing, so a failed write is not retried by the destructor.
    changed_ = false;
    return WriteTreeFile(dos_, drive_, EncodeTree(nodes_));
}

void TreeCacheAdded(const Dos& dos, std::string_view dirPath) {
    // The edit's destructor writes the file when this returns.
    TreeCacheEdit edit(dos);
    edit.Added(dirPath);
}

void TreeCacheRemoved(const Dos& dos, std::string_view dirPath) {
    TreeCacheEdit edit(dos);
    edit.Removed(dirPath);
}

void TreeCacheRenamed(const Dos& dos, std::string_view fromPath, std::string_view toPath) {
    TreeCacheEdit edit(dos);
    edit.Renamed(fromPath, toPath);
}

}  // namespace wyn
