/*
 * Draws the cached directory tree of the active panel's drive as text lines and hands them to the
 * UI's tree picker, then turns the picked line back into a path. PickDirectoryFromTree loads the
 * tree, or scans and saves it, and Build pairs the table with its lines, the rows of nodes shallow
 * enough to show and the node matching the panel's directory. The prompt's line callback reads
 * from that view while the UI runs, and only the picked row's node becomes a path, through
 * TreeNodePath.
 */
#include "fm/operations/tree_picker.h"

#include <array>

#include "fm/operation_support/op_context.h"
#include "fm/operation_support/tree_walk.h"
#include "fm/panels/panel.h"
#include "fm/panels/panel_record.h"
#include "kit/cp437.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

const std::string kTee = "\xC3\xC4\xC4";    // ├──
const std::string kLast = "\xC0\xC4\xC4";   // └──
const std::string kBar = "\xB3  ";          // │ and two blanks
const std::string kBlank = "   ";
constexpr char kDeeperMark = '\xAF';              // »

// The drive and where the active panel's directory is in the tree.
struct TreeView {
    TreeTable nodes;
    std::vector<std::string> lines;
    std::vector<size_t> shown;  // list row -> node (nodes of 20 levels or less)
    TreeMatch match;
};

TreeView Build(TreeTable nodes, const std::vector<std::string>& current) {
    TreeView v;
    v.nodes = std::move(nodes);
    v.lines = BuildTreeLines(v.nodes);
    for (size_t i = 0; i < v.nodes.size(); ++i)
        if (v.nodes[i].level <= kMaxTreeLineLevel) v.shown.push_back(i);
    v.match = FindTreePath(v.nodes, current);
    return v;
}

TreeTable Rescanned(OpContext& ctx, char drive) {
    TreeTable nodes = ScanTree(ctx, drive);
    IgnoreError(SaveTree(ctx, drive, nodes, true));  // without a file the next use scans again
    return nodes;
}

}  // namespace

std::vector<std::string> BuildTreeLines(const TreeTable& nodes) {
    std::vector<std::string> lines(nodes.size());
    // prefix[l] holds the connector left by the most recent node at level l: a bar while that node
    // has later siblings, blanks once it was the last. When each subtree follows its directory in
    // the table, this is the ancestor's connector, so a last child at level 2 under a level-1 node
    // with more siblings draws kBar, then kLast. A level not seen yet falls back to blanks.
    std::array<const std::string*, kMaxTreeLineLevel + 1> prefix{};
    for (size_t i = 0; i < nodes.size(); ++i) {
        const TreeNode& n = nodes[i];
        const int level = n.level;
        if (level == 0) {
            lines[i] = n.name.empty() ? "\\" : n.name;
            continue;
        }
        if (level > kMaxTreeLineLevel) continue;
        const bool last = n.siblingIndex == n.siblingCount;
        prefix[static_cast<size_t>(level)] = last ? &kBlank : &kBar;
        std::string line;
        line.reserve(static_cast<size_t>(level) * 3 + n.name.size());
        for (int l = 1; l < level; ++l) line += prefix[static_cast<size_t>(l)] ? *prefix[static_cast<size_t>(l)] : kBlank;
        line += last ? kLast : kTee;
        line += n.name;
        // The mark replaces the name's last character, so the line keeps its width.
        if (level == kMaxTreeLineLevel && n.childCount != 0) line.back() = kDeeperMark;
        lines[i] = std::move(line);
    }
    return lines;
}

std::string PickDirectoryFromTree(OpContext& ctx, TreePickerPlace place, bool rescan) {
    const Panel& panel = ctx.active;
    if (!panel.ListsFiles() || panel.path.size() < 3 || panel.path[1] != ':')
        return {};
    const char drive = panel.path[0];
    const std::vector<std::string> current = TreePathComponents(panel.path);
    TreeView view = Build(rescan ? Rescanned(ctx, drive) : LoadTree(ctx, drive, true), current);
    // A directory the tree does not know at all means the tree is out of date.
    if (!current.empty() && view.match.depth == 0) view = Build(Rescanned(ctx, drive), current);

    TreePickerPrompt prompt;
    prompt.place = place;
    prompt.title = std::string("Directory Tree - Drive ") + drive + ":";
    prompt.count = static_cast<int32_t>(view.shown.size());
    for (size_t row = 0; row < view.shown.size(); ++row)
        if (view.shown[row] <= view.match.node) prompt.start = static_cast<int32_t>(row + 1);
    // Captures view by reference, which holds because view outlives the PickFromTree call below.
    prompt.lineText = [&view](int32_t n, std::string& text) {
        text = n >= 1 && n <= static_cast<int32_t>(view.shown.size()) ? view.lines[view.shown[static_cast<size_t>(n - 1)]]
                                                                      : std::string();
    };
    const std::optional<int32_t> n = ctx.ui.PickFromTree(prompt);
    if (!n || *n < 1 || *n > prompt.count) return {};
    return TreeNodePath(view.nodes, view.shown[static_cast<size_t>(*n - 1)], drive);
}

}  // namespace wyn
