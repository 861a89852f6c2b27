/*
 * Builds the drive's directory tree table by walking from the root, while a Wyn Tree window shows
 * the directory being read and a percent bar. ScanTree reads the drive's used space and cluster
 * size. It adds each entry's cluster-rounded size to a running scanned figure and measures that
 * against the used space. Only directories become nodes, after one empty root node. Links, hidden
 * directories when hidden files are off, and directories deeper than kMaxTreeLevel are skipped,
 * and the walk stops once kMaxTreeNodes is reached. RenumberTree then finishes the table and the
 * bar is drawn full.
 */
#include "fm/ops/tree_walk.h"

#include <optional>

#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/ops/dialog_parts.h"
#include "fm/ops/op_context.h"
#include "platform/ascii_case.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_walk.h"

namespace wyn {

namespace {

constexpr int kTextCol = 6, kPathRow = 7, kPathWidth = 27, kBarCol = 7, kBarRow = 11, kBarWidth = 31;

// The scanning window: the directory being read and how much of the drive's
// used space the scan has passed.
class ScanWindow {
public:
    // With no screen no window is made, and Show and Bar then do nothing.
    explicit ScanWindow(OpScreen* s) : screen_(s) {
        if (!s) return;
        const ColourTable& c = s->colours;
        attr_ = c.Attr(Colour::FunctionText);
        window_.emplace(s->video, 4, 3, 40, 13, BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Wyn Tree", 5));
        window_->WriteAt(kTextCol, 5, "Scanning tree structure...", attr_);
        window_->WriteAt(kTextCol, 9, "Percent Complete", attr_);
        DrawFrame(s->video, 6, 10, 38, 12, FrameKind::Single, c.Attr(Colour::FunctionWindow));
    }

    void Show(std::string_view dir, uint64_t scanned, uint64_t used) {
        if (!window_) return;
        // The path is cut or space-padded to exactly 27 columns, so a short path fully covers a
        // longer one shown before it.
        std::string text(dir.substr(0, kPathWidth));
        text.resize(kPathWidth, ' ');
        window_->WriteAt(kTextCol, kPathRow, text, attr_);
        Bar(scanned, used);
    }
    void Bar(uint64_t scanned, uint64_t used) {
        if (!window_) return;
        // The bar takes 32-bit figures: scaled to thousandths.
        const int32_t value = used == 0 ? 1000 : static_cast<int32_t>(scanned >= used ? 1000 : scanned * 1000 / used);
        screen_->dialogs.DrawPercentBar(kBarCol, kBarRow, attr_, kBarWidth, value, 1000);
    }

private:
    OpScreen* screen_;
    uint8_t attr_ = 0;
    std::optional<Window> window_;
};

uint64_t RoundToCluster(uint64_t size, uint64_t cluster) {
    return cluster == 0 ? size : (size + cluster - 1) / cluster * cluster;
}

}  // namespace

TreeTable ScanTree(OpContext& ctx, char drive) {
    ScanWindow window(ctx.ui.Screen());
    DosDiskSpace space;
    uint64_t used = 0, cluster = 0;
    if (ctx.dos.DiskSpace(drive, space) == kDosOk) {
        // Used space is 0 if free space is reported above the total.
        used = space.totalBytes > space.freeBytes ? space.totalBytes - space.freeBytes : 0;
        cluster = static_cast<uint64_t>(space.bytesPerSector) * space.sectorsPerCluster;
    }
    const bool showHidden = ctx.config.ShowHiddenFiles != 0;
    const std::string root = std::string(1, drive) + ":\\";
    TreeTable nodes;
    nodes.push_back(TreeNode{});
    uint64_t scanned = 0;
    window.Show(root.substr(0, 2), 0, used);
    // Unreadable directories simply have no subdirectories in the tree.
    IgnoreError(WalkDosTree(ctx.dos, root, kAttrHidden | kAttrSystem, [&](const DosWalkEntry& w) {
        // Each directory is handled once, on the way in; the call after its contents is ignored.
        if (w.afterContents) return WalkStep::Continue;
        const DosDirEntry& e = w.entry;
        scanned += RoundToCluster(e.size, cluster);
        if (ctx.ui.ProgressDue()) {
            ctx.ui.Idle();
            // The entry's name is cut from its path, so the line shows the directory that holds
            // it.
            window.Show(w.path.substr(0, w.path.size() - e.name.size()), scanned, used);
        }
        if (!(e.attr & kAttrDirectory)) return WalkStep::Continue;
        // Hidden and system entries are requested from the walk. Hidden directories are dropped
        // here unless hidden files are shown.
        if (e.symlink || ((e.attr & kAttrHidden) && !showHidden)) return WalkStep::SkipDir;
        if (w.depth + 1 > kMaxTreeLevel) return WalkStep::SkipDir;
        if (nodes.size() >= kMaxTreeNodes) return WalkStep::Stop;
        TreeNode n;
        n.name = AsciiUpper(e.name);
        n.level = w.depth + 1;
        nodes.push_back(std::move(n));
        return WalkStep::Continue;
    }));
    RenumberTree(nodes);
    // The bar ends full even when the scanned total never reached the used space.
    window.Bar(used, used);
    return nodes;
}

}  // namespace wyn
