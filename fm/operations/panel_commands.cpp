#include "fm/operations/panel_commands.h"

#include <memory>
#include <string>

#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "fm/operation_support/panel_ops.h"
#include "fm/panels/panel_reader.h"
#include "fm/operations/archive_member_file.h"
#include "fm/operations/archive_reading_window.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/mem/heap_info.h"

namespace wyn {

namespace {

// A panel that is turned into a file list needs this much heap in one block.
constexpr uint32_t kFilePanelHeap = 102400;


}  // namespace

bool HeapAllowsFilePanel(const HeapInfo* heap) { return !heap || heap->LargestBlock() >= kFilePanelHeap; }

void ReportNoFilePanelMemory(OpUi& ui) { ui.Message("There is insufficient memory to|display another file panel."); }

bool MakeFilePanel(OpContext& ctx, Panel& panel) {
    if (!HeapAllowsFilePanel(ctx.heap)) {
        ReportNoFilePanelMemory(ctx.ui);
        return false;
    }
    FreePanelList(panel);
    panel.mode = kPanelFiles;
    panel.path = WithTrailingBackslash(ctx.dos.CurrentDir());
    panel.topIndex = panel.cursor = 0;
    return true;
}

OpResult InfoToggleCommand(OpContext& ctx) {
    Panel& other = ctx.other;
    if (other.mode == kPanelInfo) return MakeFilePanel(ctx, other) ? Refresh(kRefreshReread) : Refresh(kRefreshNothing);
    FreePanelList(other);
    other.mode = kPanelInfo;
    return Refresh(kRefreshPanels);
}

OpResult LeftArchiveCommand(OpContext& ctx) {
    Panel& left = ctx.active.isLeft ? ctx.active : ctx.other;
    if (left.mode == kPanelArchive) return MakeFilePanel(ctx, left) ? Refresh(kRefreshReread) : Refresh(kRefreshNothing);
    bool stopped = false;
    std::string refusal;
    {
        ArchiveReadingWindow reading(ctx.ui, left.Current() ? left.Current()->name : std::string());
        refusal = ArchiveRefusal(ctx.dos, left, reading.Watch(), &stopped);
    }
    if (!refusal.empty()) {
        ctx.ui.Message(refusal);
        return {};
    }
    // Stopped while the archive was read: the file panel stays.
    if (stopped) return {};
    ShowAsArchive(left);
    return Refresh(kRefreshReread);
}

OpResult RereadCommand(OpContext&) { return Refresh(kRefreshReread | kRefreshPrompt); }

namespace {

// A member of the archive the active panel shows: unpacked into a private file,
// shown by the dBase or the text viewer, and the file removed again.
OpResult ViewArchiveMember(OpContext& ctx, const FileEntry& e) {
    UnpackedMember member;
    if (const std::string refusal = UnpackPanelMember(ctx, e, member); !refusal.empty()) {
        ctx.ui.Message(refusal);
        return {};
    }
    const MemberToView view{member.shownName, e.hostName.value_or(""),
                            [&member] { return std::make_unique<UnpackedLineSource>(member); }};
    return ctx.ui.ViewMember(view) ? Refresh(kRefreshPrompt) : OpResult{};
}

}  // namespace

OpResult ViewCommand(OpContext& ctx) {
    const Panel& panel = ctx.active;
    const FileEntry* e = panel.Current();
    if (panel.mode == kPanelArchive && e && !e->IsDirectory()) return ViewArchiveMember(ctx, *e);
    if (!panel.ListsFiles() || !e || e->IsDirectory()) return {};
    // The file is opened for reading only, which its attributes never prevent
    // here, so they are left as they are. An archive goes to the archive
    // viewer, a dBase table is shown record by record, any other file as text.
    const std::string path = panel.path + e->name;
    const FileToView file{ctx.dos, path, IsListableKind(ClassifyPanelFile(ctx.dos, path))};
    return ctx.ui.ViewFile(file) ? Refresh(kRefreshPrompt) : OpResult{};
}

}  // namespace wyn
