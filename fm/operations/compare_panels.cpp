#include "fm/operations/compare_panels.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "fm/panels/panel.h"

namespace wyn {

void MarkNewerOrMissing(Panel& panel, const Panel& against) {
    // The first entry of a name wins, as a search from the top of the list would find it.
    std::unordered_map<std::string_view, uint32_t> stamps;
    stamps.reserve(against.entries.size());
    for (const FileEntry& e : against.entries) stamps.emplace(e.name, e.time);
    for (FileEntry& e : panel.entries) {
        if (e.IsDirectory()) continue;
        const auto other = stamps.find(e.name);
        // Stamps compare unsigned: the date word's top bit is a year after 2043, not a sign.
        if (other == stamps.end() || e.time > other->second) panel.Select(e, true);
    }
}

OpResult CompareFilePanels(OpContext& ctx) {
    if (!ctx.active.ListsFiles() || !ctx.other.ListsFiles()) {
        ctx.ui.Message("You must have two file panels|displayed to compare them.");
        return {};
    }
    {
        const std::unique_ptr<OpNotice> notice = ctx.ui.ShowBusyNotice(BusyNotice::ComparingPanels);
        ctx.active.ClearSelection();
        ctx.other.ClearSelection();
        MarkNewerOrMissing(ctx.active, ctx.other);
        MarkNewerOrMissing(ctx.other, ctx.active);
    }
    if (ctx.active.selectedCount == 0 && ctx.other.selectedCount == 0) ctx.ui.Message("Directories are identical.");
    return Refresh(kRefreshPanels);
}

}  // namespace wyn
