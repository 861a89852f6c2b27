#include "fm/operations/tree_commands.h"

#include "common/config/config_record.h"
#include "fm/operation_support/op_context.h"
#include "fm/operations/tree_picker.h"
#include "fm/operations/tree_size.h"
#include "fm/panels/panel.h"
#include "fm/panels/panel_reader.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

constexpr size_t kMaxTreePanelPath = 80;  // a panel path lives in a String[80]


}  // namespace

OpResult TreeChangeDirectoryCommand(OpContext& ctx, bool rescan) {
    Panel& panel = ctx.active;
    if (!ctx.config.AllowChDir || !panel.ListsFiles()) return Refresh(kRefreshNothing);
    const PanelPosition before = panel.Position();
    const std::string chosen = PickDirectoryFromTree(ctx, TreePickerPlace::ChangeDirectory, rescan);
    DosDirEntry entry;
    const bool exists = chosen.size() == 3 ||
                        (ctx.dos.GetEntry(chosen, entry) == kDosOk && (entry.attr & kAttrDirectory));
    if (chosen.empty() || !exists || chosen.size() + 1 > kMaxTreePanelPath) {
        panel.SetPosition(before);
        return Refresh(kRefreshPanels);
    }
    panel.path = chosen.size() == 3 ? chosen : chosen + "\\";
    // The old list says nothing about the new place: no selection or position is carried over.
    FreePanelList(panel);
    panel.cursor = panel.topIndex = 1;
    return Refresh(kRefreshEverything);
}

OpResult TreeSizeCommand(OpContext& ctx) {
    const Panel& panel = ctx.active;
    const FileEntry* e = panel.Current();
    if (!panel.ListsFiles() || !e || !e->IsDirectory() || e->name == "..") return Refresh(kRefreshNothing);
    // Only a count to show: without a window there is nothing to do.
    const std::unique_ptr<TreeSizeView> window = ctx.ui.OpenTreeSizeView();
    if (!window) return Refresh(kRefreshNothing);
    const std::string path = panel.path + e->name;
    const TreeSizeTotals t = TreeSize(ctx, window.get(), path);
    if (t.Aborted()) return Refresh(kRefreshNothing);
    window->ShowDirectory(path);
    window->WaitForOk();
    return Refresh(kRefreshNothing);
}

}  // namespace wyn
