/*
 * Totals the bytes, allocated space, files and directories under one path, optionally in a Tree
 * Size window. TreeSize expands the path, reads the drive's cluster size and walks every name
 * below it with WalkDosNames. Each file is rounded up to whole clusters, and each directory, the
 * starting one included, counts one cluster. When progress is due it lets the UI idle, shows the
 * directory being counted, and on Esc asks whether to abort. An abort returns -1 for bytes and
 * allocated. TreeSizeWindow draws the box, the path line, the two totals and an Ok button.
 */
#include "fm/ops/tree_size.h"

#include <memory>

#include "common/ui/dialogs.h"
#include "fm/operation/dialog_parts.h"
#include "fm/operation/op_context.h"
#include "fm/panels/panel_format.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_name_walk.h"

namespace wyn {

namespace {

constexpr int kSizeLeft = 8, kSizeRight = 72, kLabelCol = 18, kPathWidth = 61;

int SizeTopRow(int rows) { return rows / 2 - 5; }

// A negative value shows as 0. Shorter figures are left-padded to 15 columns so the two totals
// line up: "1,234" gets 10 spaces. Longer figures are not cut.
std::string Figure(int64_t v) {
    std::string s = WithCommas(static_cast<uint64_t>(v < 0 ? 0 : v));
    if (s.size() < 15) s.insert(0, 15 - s.size(), ' ');
    return s;
}

// A cluster of 0 (drive size unknown) leaves the size unrounded. With 4096-byte clusters, 5000
// becomes 8192, and 0 stays 0.
uint64_t RoundToCluster(uint64_t size, uint64_t cluster) {
    return cluster == 0 ? size : (size + cluster - 1) / cluster * cluster;
}

}  // namespace

TreeSizeWindow::TreeSizeWindow(OpScreen& screen) : screen_(screen), top_(SizeTopRow(screen.video.Rows())) {
    window_ = std::make_unique<Window>(
        screen.video, kSizeLeft, top_, kSizeRight, top_ + 10,
        BoxStyle(screen.colours, Colour::FunctionWindow, Colour::FunctionText, "Tree Size", kSizeLeft + 1));
}

TreeSizeWindow::~TreeSizeWindow() = default;

void TreeSizeWindow::ShowDirectory(std::string_view path) {
    // The path line's row is passed relative to the window's inside. The path is shortened to 61
    // columns.
    window_->WriteCentred(top_ + 3 - window_->InnerTop() + 1, ShortenPath(path, kPathWidth),
                          screen_.colours.Attr(Colour::FunctionText));
}

void TreeSizeWindow::ShowTotals(int64_t bytes, int64_t allocated) {
    const uint8_t attr = screen_.colours.Attr(Colour::FunctionText);
    window_->WriteAt(kLabelCol, top_ + 5, "  Total Size of Files: " + Figure(bytes) + " Bytes", attr);
    window_->WriteAt(kLabelCol, top_ + 6, "Total Allocated Space: " + Figure(allocated) + " Bytes", attr);
}

void TreeSizeWindow::WaitForOk() {
    Form form(screen_.input);
    form.SetColours(ColoursOf(screen_.colours, Colour::FunctionText, Colour::FunctionButtons,
                              Colour::FunctionButtonHilight));
    form.SetLetterHotKeys(true);
    form.AddButton(36, top_ + 8, "Ok", Button('O'));
    IgnoreError(form.Run(0));  // every ending closes the window alike
}

TreeSizeTotals TreeSize(OpContext& ctx, bool showWindow, std::string_view path) {
    const std::unique_ptr<TreeSizeView> window = showWindow ? ctx.ui.OpenTreeSizeView() : nullptr;
    return TreeSize(ctx, window.get(), path);
}

TreeSizeTotals TreeSize(OpContext& ctx, TreeSizeView* window, std::string_view path) {
    const std::string full = ctx.dos.ExpandPath(path);
    DosDiskSpace space;
    uint64_t cluster = 0;
    // For example, 512 bytes per sector times 8 sectors per cluster gives 4096. The cluster stays
    // 0 when the path is shorter than two characters or the space query fails.
    if (full.size() >= 2 && ctx.dos.DiskSpace(full[0], space) == kDosOk)
        cluster = static_cast<uint64_t>(space.bytesPerSector) * space.sectorsPerCluster;
    TreeSizeTotals t;
    // The starting directory counts as one directory and takes one cluster.
    t.allocated = static_cast<int64_t>(cluster);
    t.directories = 1;
    if (window) window->ShowDirectory(full);
    bool aborted = false;
    // A directory that cannot be listed counts as empty: the totals say what could be seen.
    // Sizes are all it needs of a file: no attributes, one call a file, as du makes.
    std::string shown;
    IgnoreError(WalkDosNames(
        ctx.dos, full,
        [&](const DosNameEntry& e) {
            // A link to a directory is not counted as a directory. It adds one file and no bytes.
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
                    window->ShowDirectory(shown);
                }
                // Only Yes stops the walk; No or any other answer carries on counting.
                if (EscWaiting(ctx.ui) && ctx.ui.AskYesNo("Do you wish to abort?", OpAnswer::No) == OpAnswer::Yes) {
                    aborted = true;
                    return WalkStep::Stop;
                }
            }
            return WalkStep::Continue;
        },
        DosNameReads{.fileSizes = true}));
    // An aborted count returns -1 for both sizes and zero counts, and the totals are never shown.
    if (aborted) return TreeSizeTotals{-1, -1, 0, 0};
    if (window) window->ShowTotals(t.bytes, t.allocated);
    return t;
}

}  // namespace wyn
