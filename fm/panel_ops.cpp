// The panel window and the operations on the two panels: layout, reading,
// drawing, the cursor line, switching and moving between directories.
#include <algorithm>

#include "fm/panels/panel_format.h"
#include "fm/panels/panel_reader.h"
#include "fm/wynfm.h"
#include "kit/window.h"
#include "platform/dos.h"

namespace wyn {

namespace {
// Upper-cases ASCII letters only; all other bytes pass through unchanged.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
}  // namespace

// Built fresh on each call from the console's video and the program's colours, config, dialogs and
// content. The callback reports whether a key or mouse event waits.
PanelScreen WynFm::Screen() {
    return PanelScreen{host_.console.Video(), colours_, config_, dialogs_, *content_,
                       [this] { return input_.KeyOrMouseWaiting(); }};
}

// Each panel is 32 columns wide. The left panel starts at column 1 and the right one at column 32,
// so they share that column. Their height ends at the bottom row derived from the PanelSize
// setting.
void WynFm::LayoutPanels() {
    VideoModel& v = host_.console.Video();
    bottom_ = PanelWindowBottom(config_.PanelSize, v.Rows());
    for (Panel& p : panels_) {
        p.top = 1;
        p.width = 32;
        p.height = bottom_;
        p.left = p.isLeft ? 1 : 32;
    }
    // Released before the new window is made, so the two never exist at once. The clock is then
    // invalidated so it redraws over the new frame.
    panelWindow_.reset();
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.frameAttr = colours_.Attr(Colour::DirectoryWindow);
    style.textAttr = colours_.Attr(Colour::DirectoryWindow);
    panelWindow_ = std::make_unique<Window>(v, 1, 1, VideoModel::kCols, bottom_, style);
    clock_.Invalidate();
    DrawPanels();
}

void WynFm::ClosePanelWindow() { panelWindow_.reset(); }

void WynFm::DrawFunctionBar(uint8_t variant) {
    PanelScreen s = Screen();
    DrawFunctionKeyBar(s, bottom_, variant);
}

void WynFm::DrawOnePanel(Panel& p) {
    PanelScreen s = Screen();
    // The other panel is whichever array entry is not p, compared by address.
    Panel& other = &p == &panels_[0] ? panels_[1] : panels_[0];
    DrawPanel(s, p, other);
}

void WynFm::DrawPanels() {
    // Nothing is drawn while the panels are hidden or before LayoutPanels has made the window.
    if (!session_.panelsShown || !panelWindow_) return;
    PanelScreen s = Screen();
    DrawPanelFrame(s, LeftPanel(), RightPanel(), bottom_);
    DrawPanel(s, LeftPanel(), RightPanel());
    DrawPanel(s, RightPanel(), LeftPanel());
    ShowCursor();
    DrawFunctionKeyBar(s, bottom_, kBarPlain);
    clock_.Invalidate();
}

void WynFm::ShowCursor() {
    if (!session_.panelsShown) return;
    PanelScreen s = Screen();
    // The inactive panel's cursor line shows as emphasis, the active one as the highlight.
    ShowCursorLine(s, panels_[1], nullptr, nullptr);
    ShowCursorLine(s, panels_[0], &panels_[1], &panels_[0]);
}

void WynFm::HideCursor() {
    if (!session_.panelsShown) return;
    PanelScreen s = Screen();
    // Only the active panel, panels_[0], carries a cursor line to hide.
    HideCursorLine(s, panels_[0]);
}

void WynFm::RedrawActive() {
    if (!session_.panelsShown) return;
    PanelScreen s = Screen();
    DrawPanel(s, panels_[0], panels_[1]);
    ShowCursor();
}

void WynFm::ReadPanel(Panel& p) {
    // Only list modes are read. The sort key follows the panel's side, and top and cursor are
    // saved before the list changes.
    if (!p.IsListMode()) return;
    ReadOptions o;
    o.showHidden = config_.ShowHiddenFiles != 0;
    o.includeMask = config_.IncludeMask;
    o.excludeMask = config_.ExcludeMask;
    o.sortKey = p.isLeft ? config_.LeftSortKey : config_.RightSortKey;
    const int keepTop = p.topIndex, keepCursor = p.cursor;
    if (p.mode == kPanelArchive) {
        // Archive listings come with the archive panels; until then the list is empty.
        p.entries.clear();
        p.topIndex = p.cursor = 0;
        return;
    }
    ReadDirectoryPanel(dos_, p, o);
    // Keep the cursor where it was when the list still reaches it.
    PanelPosition pos{p.Count(), keepTop, keepCursor};
    // The saved position is clamped to the new count: a cursor at entry 40 of a list now 25 long
    // is moved back inside it.
    ClampPosition(pos, p.VisibleLines(), p.mode == kPanelBrief);
    p.SetPosition(pos);
}

void WynFm::ChangeToPanelPath(const Panel& p) {
    if (p.path.size() > 3) dos_.ChangeDir(p.path.substr(0, p.path.size() - 1));
    else if (!p.path.empty()) {
        dos_.SelectDrive(p.path[0]);
        dos_.ChangeDir(p.path);
    }
}

void WynFm::RereadPanels() {
    VideoModel& v = host_.console.Video();
    {
        WindowStyle style;
        style.frame = FrameKind::Double;
        style.shadow = true;
        style.frameAttr = colours_.Attr(Colour::MessageWindow);
        style.textAttr = colours_.Attr(Colour::MessageWindow);
        const int mid = v.Rows() / 2;
        // The notice lives only inside this block, so it is gone before the panels are redrawn.
        // Both lists are freed first, and only the active panel's path becomes the current
        // directory.
        Window notice(v, 25, mid - 4, 55, mid + 2, style);
        notice.WriteAt(27, mid - 4 + 3, "        Please wait...      ", colours_.Attr(Colour::MessageWindow));
        for (Panel& p : panels_) FreePanelList(p);
        if (panels_[0].IsListMode()) {
            ReadPanel(panels_[0]);
            ChangeToPanelPath(panels_[0]);
        }
        if (panels_[1].IsListMode()) ReadPanel(panels_[1]);
    }
    DrawPanels();
    DrawPrompt();
}

void WynFm::SwitchPanels() {
    HideCursor();
    // Whole Panel values swap, so isLeft and the geometry travel with them and each side keeps its
    // contents; only which one is active changes.
    std::swap(panels_[0], panels_[1]);
    panels_[0].active = true;
    panels_[1].active = false;
    if (panels_[0].IsListMode()) ChangeToPanelPath(panels_[0]);
    ShowCursor();
    DrawPrompt();
}

void WynFm::SwapPanels() {
    // The contents change sides; geometry, the active flag and the side stay.
    auto swapContents = [](Panel& a, Panel& b) {
        // The contents are exchanged, then left, isLeft and active are swapped back. The contents
        // cross sides while panels_[0] stays the active slot.
        Panel ta = a, tb = b;
        a = tb;
        b = ta;
        std::swap(a.left, b.left);
        std::swap(a.isLeft, b.isLeft);
        std::swap(a.active, b.active);
    };
    swapContents(panels_[0], panels_[1]);
    DrawPanels();
    DrawPrompt();
    if (panels_[0].IsListMode()) ChangeToPanelPath(panels_[0]);
}

void WynFm::LocateEntry(std::string_view name) {
    Panel& p = panels_[0];
    // The name is cut to 12 characters and compared without case. Positions are 1-based, and no
    // match leaves the cursor where it is.
    const std::string want = Upper(std::string(name.substr(0, 12)));
    for (int i = 1; i <= p.Count(); ++i) {
        if (Upper(p.entries[static_cast<size_t>(i - 1)].name) == want) {
            PanelPosition pos = p.Position();
            PlaceCursor(pos, i, p.VisibleLines(), p.mode == kPanelBrief);
            p.SetPosition(pos);
            return;
        }
    }
}

void WynFm::EnterDirectory() {
    if (!config_.AllowChDir) return;
    Panel& p = panels_[0];
    const FileEntry* e = p.Current();
    if (!e || (p.mode != kPanelFiles && p.mode != kPanelBrief)) return;
    if (!e->IsDirectory()) return;
    // "." rereads in place and ".." goes to the parent. A new path over 80 characters is refused.
    if (e->name == ".") return RereadPanels();
    if (e->name == "..") return ParentDirectory();
    const std::string target = p.path + e->name + "\\";
    if (target.size() > 80) return;
    p.path = target;
    p.topIndex = p.cursor = 0;
    RereadPanels();
    ChangeToPanelPath(p);
}

void WynFm::ParentDirectory() {
    if (!config_.AllowChDir) return;
    Panel& p = panels_[0];
    if (p.mode != kPanelFiles && p.mode != kPanelBrief) return;
    if (p.path.size() <= 3) return;
    // For C:\WORK\SUB\: without the slash it is C:\WORK\SUB, the cut is at its last backslash,
    // left is SUB and the new path is C:\WORK\. The cursor is then placed on SUB.
    const std::string withoutSlash = p.path.substr(0, p.path.size() - 1);
    const size_t cut = withoutSlash.rfind('\\');
    if (cut == std::string::npos) return;
    const std::string left = withoutSlash.substr(cut + 1);
    p.path = withoutSlash.substr(0, cut + 1);
    p.topIndex = p.cursor = 0;
    RereadPanels();
    HideCursor();
    LocateEntry(left);
    // When LocateEntry found nothing and the cursor lies beyond the list, it moves to the first
    // entry, or to 0 for an empty list.
    if (p.cursor > p.Count()) p.cursor = p.topIndex = p.Count() > 0 ? 1 : 0;
    RedrawActive();
    ChangeToPanelPath(p);
    DrawPrompt();
}

void WynFm::RootDirectory() {
    if (!config_.AllowChDir) return;
    Panel& p = panels_[0];
    if (p.mode != kPanelFiles && p.mode != kPanelBrief) return;
    if (p.path.size() < 3) return;
    // Keeps the drive and its backslash, e.g. C:\.
    p.path = p.path.substr(0, 3);
    p.topIndex = p.cursor = 0;
    ChangeToPanelPath(p);
    RereadPanels();
}

void WynFm::SetPanelMode(Panel& p, uint8_t mode) {
    if (!session_.panelsShown || p.mode == mode) return;
    // Moving between the two list modes keeps the list and only clamps the position to the new
    // layout.
    const bool listToList = (p.mode == kPanelFiles || p.mode == kPanelBrief) && (mode == kPanelFiles || mode == kPanelBrief);
    if (listToList) {
        HideCursor();
        p.mode = mode;
        PanelPosition pos = p.Position();
        ClampPosition(pos, p.VisibleLines(), mode == kPanelBrief);
        p.SetPosition(pos);
        DrawPanels();
        return;
    }
    // Any other change frees the list. A list mode then starts from the current DOS directory,
    // with a trailing backslash added when it lacks one.
    FreePanelList(p);
    p.mode = mode;
    if (mode == kPanelFiles || mode == kPanelBrief) {
        std::string cwd = dos_.CurrentDir();
        if (cwd.empty() || cwd.back() != '\\') cwd += '\\';
        p.path = cwd;
        RereadPanels();
    } else {
        DrawPanels();
    }
}

}  // namespace wyn
