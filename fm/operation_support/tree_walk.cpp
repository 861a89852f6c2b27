#include "fm/operation_support/tree_walk.h"

#include <memory>
#include <vector>

#include "common/path_in_text.h"
#include "common/config/config_record.h"
#include "fm/operation_support/op_context.h"
#include "fm/operation_support/reading_views.h"
#include "fm/operation_support/walk_troubles.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_name_walk.h"
#include "platform/dos/dos_names.h"

namespace wyn {

namespace {

// How far a walk in directory order has come, from each level's place among
// its siblings: the entries of a directory share its part of the whole
// equally. Knowing no sizes, it costs the scan nothing per file.
class WalkPosition {
public:
    double At(const DosNameEntry& e) {
        const size_t level = static_cast<size_t>(e.depth);
        if (start_.size() <= level) {
            start_.resize(level + 1);
            span_.resize(level + 1);
        }
        const double parentStart = level == 0 ? 0.0 : start_[level - 1];
        const double parentSpan = level == 0 ? 1.0 : span_[level - 1];
        span_[level] = parentSpan / static_cast<double>(e.count == 0 ? 1 : e.count);
        start_[level] = parentStart + static_cast<double>(e.index) * span_[level];
        return start_[level];
    }

private:
    std::vector<double> start_, span_;
};

}  // namespace

TreeTable ScanTree(OpContext& ctx, char drive, size_t maxNodes) {
    const std::unique_ptr<ReadingView> window = ctx.ui.OpenReadingView(ReadingKind::TreeScan, {});
    const bool showHidden = ctx.config.ShowHiddenFiles != 0;
    const std::string root = std::string(1, drive) + ":\\";
    TreeTable nodes;
    nodes.push_back(TreeNode{});
    WalkPosition position;
    WalkTroubles troubles;
    // Where the tree's own limits cut it: the first directory left out for each.
    std::string full, tooDeep;
    if (window) window->Show(root.substr(0, 2), 0);
    // Directory names only: a file costs the scan nothing but its place in the
    // listing, and a directory's attributes are read only when hidden ones are
    // left out.
    IgnoreError(WalkDosNames(  // a root that cannot be read is a tree of the root alone, told by the troubles
        ctx.dos, root,
        [&](const DosNameEntry& e) {
            // Every entry moves the position: a later one's place depends on its directory's.
            const double done = position.At(e);
            if (ctx.ui.ProgressDue()) {
                ctx.ui.Idle();
                if (window) window->Show(e.dir, done);
            }
            if (!e.directory) return WalkStep::Continue;
            if (e.link || ((e.attr & kAttrHidden) && !showHidden)) return WalkStep::SkipDir;
            if (e.depth + 1 > kMaxTreeLevel) {
                if (tooDeep.empty()) tooDeep = std::string(e.dir) + DosUpper(e.name);
                return WalkStep::SkipDir;
            }
            if (nodes.size() >= maxNodes) {
                full = std::string(e.dir) + DosUpper(e.name);
                return WalkStep::Stop;
            }
            TreeNode n;
            n.name = AsciiUpper(e.name);
            n.level = e.depth + 1;
            nodes.push_back(std::move(n));
            return WalkStep::Continue;
        },
        DosNameReads{.directoryAttributes = !showHidden}, troubles.Collector()));
    RenumberTree(nodes);
    if (window) window->Show({}, 1);
    if (!full.empty())
        ctx.ui.Message("The tree holds at most " + std::to_string(maxNodes - 1) + " directories.|It stops before \"" +
                       PathToFit(full) + "\"|and lacks every directory after it.");
    if (!tooDeep.empty())
        ctx.ui.Message("The tree holds directories to " + std::to_string(kMaxTreeLevel) + " levels.|It lacks \"" +
                       PathToFit(tooDeep) + "\"|and any other as deep.");
    if (troubles.Any()) ctx.ui.Message(troubles.Text("The tree lacks what lies below."));
    return nodes;
}

}  // namespace wyn
