#include "fm/operations/edit_commands.h"

#include "fm/operations/panel_commands.h"

#include "fm/panels/panel.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {

// The Info panel shows, and the editor edits, the other panel's directory's file.
OpResult EditDirInfoOf(OpContext& ctx, const Panel& info, const Panel& other) {
    const DirInfoArea area{info.left, info.height, other.path};
    return ctx.ui.EditDirInfo(ctx.dos, area) ? Refresh(kRefreshEverything) : OpResult{};
}

}  // namespace

OpResult EditCommand(OpContext& ctx) {
    Panel& a = ctx.active;
    if (a.mode == kPanelInfo) return EditDirInfoOf(ctx, a, ctx.other);
    // A member of an archive cannot be changed in place: it is shown read-only.
    if (a.mode == kPanelArchive) return ViewCommand(ctx);
    if (!a.ListsFiles()) return {};
    FileEntry* e = a.Current();
    if (!e || e->IsDirectory()) return {};
    const std::string path = a.path + e->name;
    if (!ctx.ui.EditFile(ctx.dos, path)) return {};
    ctx.ui.Idle();
    // The entry shows the file as it now is, even before the panels are read again.
    DosDirEntry now;
    if (ctx.dos.GetEntry(path, now) == kDosOk) {
        e->size = static_cast<int64_t>(now.size);
        e->time = (static_cast<uint32_t>(now.stamp.date) << 16) | now.stamp.time;
    }
    return Refresh(kRefreshEverything, e->name);
}

OpResult EditNewFileCommand(OpContext& ctx) {
    if (ctx.active.path.empty() || !ctx.ui.EditNewFile(ctx.dos, ctx.active.path)) return {};
    return Refresh(kRefreshEverything);
}

OpResult EditDirInfoCommand(OpContext& ctx) {
    if (ctx.active.mode == kPanelInfo) return EditDirInfoOf(ctx, ctx.active, ctx.other);
    if (ctx.other.mode == kPanelInfo) return EditDirInfoOf(ctx, ctx.other, ctx.active);
    return {};
}

OpResult EditNamedFileCommand(OpContext& ctx, std::string_view path) {
    return ctx.ui.EditFile(ctx.dos, path) ? Refresh(kRefreshEverything) : OpResult{};
}

}  // namespace wyn
