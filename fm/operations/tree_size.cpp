#include "fm/operations/tree_size.h"

#include <memory>

#include "fm/file_services/shown_path.h"
#include "fm/operation_support/op_context.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_name_walk.h"

namespace wyn {

namespace {

uint64_t RoundToCluster(uint64_t size, uint64_t cluster) {
    return cluster == 0 ? size : (size + cluster - 1) / cluster * cluster;
}

}  // namespace

TreeSizeTotals TreeSize(OpContext& ctx, bool showWindow, std::string_view path) {
    const std::unique_ptr<TreeSizeView> window = showWindow ? ctx.ui.OpenTreeSizeView() : nullptr;
    return TreeSize(ctx, window.get(), path);
}

TreeSizeTotals TreeSize(OpContext& ctx, TreeSizeView* window, std::string_view path) {
    const std::string full = ctx.dos.ExpandPath(path);
    DosDiskSpace space;
    uint64_t cluster = 0;
    if (full.size() >= 2 && ctx.dos.DiskSpace(full[0], space) == kDosOk)
        cluster = static_cast<uint64_t>(space.bytesPerSector) * space.sectorsPerCluster;
    TreeSizeTotals t;
    t.allocated = static_cast<int64_t>(cluster);
    t.directories = 1;
    if (window) window->ShowDirectory(ShownPath(ctx.dos, full));
    bool aborted = false;
    // A directory that cannot be listed counts as empty: the totals say what could be seen.
    // Sizes are all it needs of a file: no attributes, one call a file, as du makes.
    std::string shown;
    IgnoreError(WalkDosNames(
        ctx.dos, full,
        [&](const DosNameEntry& e) {
            const bool directory = e.directory && !e.link;
            if (e.link) {
                t.files += 1;  // the link itself: a tree copy makes a link, not a copy of its target
            } else if (directory) {
                t.allocated += static_cast<int64_t>(cluster);
                t.directories += 1;
            } else {
                t.allocated += static_cast<int64_t>(RoundToCluster(e.size, cluster));
                t.bytes += static_cast<int64_t>(e.size);
                t.files += 1;
            }
            if (ctx.ui.ProgressDue()) {
                ctx.ui.Idle();
                if (window) {
                    // The directory being counted: a directory itself, else the one holding the file.
                    shown.assign(e.dir);
                    if (directory) shown += e.name;
                    else if (shown.size() > 3) shown.pop_back();
                    window->ShowDirectory(ctx.dos.LongNames() ? ShownPath(ctx.dos, shown) : shown);
                }
                if (EscWaiting(ctx.ui) && ctx.ui.AskYesNo("Do you wish to abort?", OpAnswer::No) == OpAnswer::Yes) {
                    aborted = true;
                    return WalkStep::Stop;
                }
            }
            return WalkStep::Continue;
        },
        DosNameReads{.fileSizes = true}));
    if (aborted) return TreeSizeTotals{-1, -1, 0, 0};
    if (window) window->ShowTotals(t.bytes, t.allocated);
    return t;
}

}  // namespace wyn
