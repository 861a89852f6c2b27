#include "fm/operation/tree_walk.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/operation/dialog_parts.h"
#include "fm/operation/op_context.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_name_walk.h"

namespace wyn {

namespace {

constexpr int kTextCol = 6, kPathRow = 7, kPathWidth = 27, kBarCol = 7, kBarRow = 11, kBarWidth = 31;

// The scanning window: the directory being read and how far the scan has come.
class ScanWindow {
public:
    explicit ScanWindow(OpScreen* s) : screen_(s) {
        if (!s) return;
        const ColourTable& c = s->colours;
        attr_ = c.Attr(Colour::FunctionText);
        window_.emplace(s->video, 4, 3, 40, 13, BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Wyn Tree", 5));
        window_->WriteAt(kTextCol, 5, "Scanning tree structure...", attr_);
        window_->WriteAt(kTextCol, 9, "Percent Complete", attr_);
        DrawFrame(s->video, 6, 10, 38, 12, FrameKind::Single, c.Attr(Colour::FunctionWindow));
    }

    void Show(std::string_view dir, double done) {
        if (!window_) return;
        std::string text(dir.substr(0, kPathWidth));
        text.resize(kPathWidth, ' ');
        window_->WriteAt(kTextCol, kPathRow, text, attr_);
        Bar(done);
    }
    // done: the part of the tree behind the scan, 0 to 1.
    void Bar(double done) {
        if (!window_) return;
        const int32_t value = static_cast<int32_t>(std::clamp(done, 0.0, 1.0) * 1000);
        screen_->dialogs.DrawPercentBar(kBarCol, kBarRow, attr_, kBarWidth, value, 1000);
        screen_->input.host().console.Flush();  // the scan waits for no key, which is when the screen is sent otherwise
    }

private:
    OpScreen* screen_;
    uint8_t attr_ = 0;
    std::optional<Window> window_;
};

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

TreeTable ScanTree(OpContext& ctx, char drive) {
    ScanWindow window(ctx.ui.Screen());
    const bool showHidden = ctx.config.ShowHiddenFiles != 0;
    const std::string root = std::string(1, drive) + ":\\";
    TreeTable nodes;
    nodes.push_back(TreeNode{});
    WalkPosition position;
    window.Show(root.substr(0, 2), 0);
    // Directory names only: a file costs the scan nothing but its place in the
    // listing, and a directory's attributes are read only when hidden ones are
    // left out. Unreadable directories simply have no subdirectories in the tree.
    IgnoreError(WalkDosNames(
        ctx.dos, root,
        [&](const DosNameEntry& e) {
            // Every entry moves the position: a later one's place depends on its directory's.
            const double done = position.At(e);
            if (ctx.ui.ProgressDue()) {
                ctx.ui.Idle();
                window.Show(e.dir, done);
            }
            if (!e.directory) return WalkStep::Continue;
            if (e.link || ((e.attr & kAttrHidden) && !showHidden)) return WalkStep::SkipDir;
            if (e.depth + 1 > kMaxTreeLevel) return WalkStep::SkipDir;
            if (nodes.size() >= kMaxTreeNodes) return WalkStep::Stop;
            TreeNode n;
            n.name = AsciiUpper(e.name);
            n.level = e.depth + 1;
            nodes.push_back(std::move(n));
            return WalkStep::Continue;
        },
        DosNameReads{.directoryAttributes = !showHidden}));
    RenumberTree(nodes);
    window.Bar(1);
    return nodes;
}

}  // namespace wyn
