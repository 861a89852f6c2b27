#include "fm/ops/panel_commands.h"

#include <string>

#include "common/config/colour_table.h"
#include "fm/view/archive_viewer.h"
#include "fm/panels/archive_panel.h"
#include "fm/panels/panel.h"
#include "fm/operation/panel_ops.h"
#include "fm/panels/panel_reader.h"
#include "fm/ops/archive_member_file.h"
#include "fm/ops/archive_reading_window.h"
#include "fm/view/dbf_viewer.h"
#include "fm/view/text_viewer.h"
#include "fm/view/view_text_file.h"
#include "common/ui/dialogs.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_path.h"
#include "platform/mem/heap_info.h"

namespace wyn {

namespace {

// A panel that is turned into a file list needs this much heap in one block.
constexpr uint32_t kFilePanelHeap = 102400;


// The boxes the viewers open, over the operation's screen kit.
class OpViewerDialogs final : public ViewerDialogs {
public:
    explicit OpViewerDialogs(OpScreen& screen) : screen_(screen) {}
    std::string ReadField(int col, int row, int width) override {
        Form form(screen_.input);
        TextFieldOptions opt;
        opt.width = width;
        opt.maxLength = 255;
        opt.anyCharacter = true;
        std::string value;
        form.AddText(col, row, "", opt, &value);
        const FormResult r = form.Run();
        return r.accepted ? value : std::string();
    }
    void ShowMessage(std::string_view text) override { screen_.dialogs.ShowMessage(text, true); }
    void ShowHelp(int topic) override {
        if (screen_.showHelp) screen_.showHelp(topic);
    }

private:
    OpScreen& screen_;
};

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
OpResult ViewArchiveMember(OpContext& ctx, OpScreen& screen, const FileEntry& e) {
    UnpackedMember member;
    if (const std::string refusal = UnpackPanelMember(ctx, e, member); !refusal.empty()) {
        ctx.ui.Message(refusal);
        return {};
    }
    VideoModel& video = screen.video;
    WindowStyle style;
    style.frame = FrameKind::None;
    style.frameAttr = style.textAttr = 0x07;
    Window black(video, 1, 1, VideoModel::kCols, video.Rows(), style);
    OpViewerDialogs dialogs(screen);
    static ViewerSettings settings;  // the viewer's choices last from one member to the next
    ViewerContext viewer{screen.input, dialogs, settings, screen.colours.Attr(Colour::StatusBar)};
    if (std::unique_ptr<DbfTable> table = OpenDbf(std::make_unique<UnpackedLineSource>(member), member.shownName)) {
        BrowseDbf(viewer, *table);
    } else {
        ViewText(viewer, member.shownName, [&](const LineFileOptions& options) {
            return LineFile::Open(std::make_unique<UnpackedLineSource>(member), member.shownName, options);
        }, e.hostName.value_or(""));
    }
    black.Close();
    return Refresh(kRefreshPrompt);
}

}  // namespace

OpResult ViewCommand(OpContext& ctx) {
    const Panel& panel = ctx.active;
    const FileEntry* e = panel.Current();
    OpScreen* screen = ctx.ui.Screen();
    if (panel.mode == kPanelArchive && e && !e->IsDirectory() && screen) return ViewArchiveMember(ctx, *screen, *e);
    if (!panel.ListsFiles() || !e || e->IsDirectory() || !screen) return {};
    // The file is opened for reading only, which its attributes never prevent
    // here, so they are left as they are.
    const std::string path = panel.path + e->name;
    VideoModel& video = screen->video;
    WindowStyle style;
    style.frame = FrameKind::None;
    style.frameAttr = style.textAttr = 0x07;
    Window black(video, 1, 1, VideoModel::kCols, video.Rows(), style);
    std::string line = "Scanning file: " + path;
    line.resize(80, ' ');
    video.WriteText(1, video.Rows(), line, screen->colours.Attr(Colour::StatusBar));
    // An archive goes to the archive viewer, a dBase table is shown record by
    // record, any other file as text.
    OpViewerDialogs dialogs(*screen);
    static ViewerSettings settings;  // the viewer's choices last from one file to the next
    ViewerContext viewer{screen->input, dialogs, settings, screen->colours.Attr(Colour::StatusBar)};
    if (IsListableKind(ClassifyPanelFile(ctx.dos, path))) ViewArchive(viewer, ctx.dos, path);
    else if (!ViewDbf(viewer, ctx.dos, path)) ViewTextFile(viewer, ctx.dos, path);
    black.Close();
    return Refresh(kRefreshPrompt);
}

}  // namespace wyn
