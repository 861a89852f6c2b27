// The panel window and the operations on the two panels as the program runs
// them: the model operations of the panels, then the drawing they call for.
#include <algorithm>
#include <memory>

#include "fm/panels/panel_format.h"
#include "fm/operation_support/panel_ops.h"
#include "fm/panels/panel_reader.h"
#include "fm/wynfm.h"
#include "kit/window.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {
constexpr uint64_t kFirstLookMs = 200, kLookEveryMs = 50, kNewReadGapMs = 100;
}  // namespace

PanelScreen WynFm::Screen() {
    return PanelScreen{host_.console.Video(), colours_, config_, dialogs_, *content_,
                       [this] { return input_.KeyOrMouseWaiting(); }};
}

std::function<bool()> WynFm::EscPoll() {
    // A read that ends in the usual fraction of a second never looks at the keyboard,
    // so keys typed ahead stay for the main loop; a long one (a huge description file)
    // looks about every 50 ms, and any key but Esc found then is dropped. A read asks
    // many times a millisecond, so a pause between questions means a new read.
    struct State {
        bool asked = false;
        uint64_t lastAsked = 0;
        uint64_t lookFrom = 0;
    };
    auto state = std::make_shared<State>();
    return [this, state] {
        const uint64_t now = host_.clock.MonotonicMs();
        if (!state->asked || now - state->lastAsked > kNewReadGapMs) state->lookFrom = now + kFirstLookMs;
        state->asked = true;
        state->lastAsked = now;
        if (now < state->lookFrom) return false;
        state->lookFrom = now + kLookEveryMs;
        if (!input_.KeyOrMouseWaiting()) return false;
        if (input_.InputClosed()) return true;  // nobody left to wait for
        return input_.ReadKeyOrMouse() == key::kEsc;
    };
}

void WynFm::SavePanelState() {
    WithContext([](OpContext& ctx) {
        ::wyn::SavePanelState(ctx);
        return OpResult{};
    });
}

void WynFm::RestorePanelState() {
    const OpResult restored = WithContext([](OpContext& ctx) { return Refresh(::wyn::RestorePanelState(ctx)); });
    if (restored.refresh != kRefreshNothing) DrawPanels();
}

void WynFm::LayoutPanels() {
    VideoModel& v = host_.console.Video();
    bottom_ = PanelWindowBottom(config_.PanelSize, v.Rows());
    SetPanelGeometry(panels_[0], panels_[1], bottom_);
    panelWindow_.reset();
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.frameAttr = colours_.Attr(Colour::DirectoryWindow);
    style.textAttr = colours_.Attr(Colour::DirectoryWindow);
    panelWindow_ = std::make_unique<Window>(v, 1, 1, VideoModel::kCols, bottom_, style);
    DrawPanels();
}

void WynFm::ClosePanelWindow() { panelWindow_.reset(); }

void WynFm::DrawFunctionBar(uint8_t variant) {
    PanelScreen s = Screen();
    DrawFunctionKeyBar(s, bottom_, variant);
}

void WynFm::DrawOnePanel(Panel& p) {
    PanelScreen s = Screen();
    Panel& other = &p == &panels_[0] ? panels_[1] : panels_[0];
    DrawPanel(s, p, other);
}

void WynFm::DrawPanels() {
    if (!session_.panelsShown || !panelWindow_) return;
    PanelScreen s = Screen();
    DrawPanelWindow(s, panels_[0], panels_[1], bottom_, kBarPlain);
    clock_.Invalidate();
    shiftBar_.Clear();
}

void WynFm::ShowCursor() {
    if (!session_.panelsShown) return;
    // The inactive panel keeps what it shows (an archive panel's "Archive - name"
    // title among it) until it is drawn again.
    PanelScreen s = Screen();
    ShowCursorLine(s, panels_[0], &panels_[1], &panels_[0]);
}

void WynFm::HideCursor() {
    if (!session_.panelsShown) return;
    PanelScreen s = Screen();
    HideCursorLine(s, panels_[0]);
}

void WynFm::RedrawActive() {
    if (!session_.panelsShown) return;
    PanelScreen s = Screen();
    DrawPanel(s, panels_[0], panels_[1]);
    ShowCursor();
}

void WynFm::ReadPanel(Panel& p) { ::wyn::ReadPanel(dos_, p, config_, EscPoll()); }

void WynFm::RereadPanels() {
    VideoModel& v = host_.console.Video();
    {
        WindowStyle style;
        style.frame = FrameKind::Double;
        style.shadow = true;
        style.frameAttr = colours_.Attr(Colour::MessageWindow);
        style.textAttr = colours_.Attr(Colour::MessageWindow);
        const int mid = v.Rows() / 2;
        Window notice(v, 25, mid - 4, 55, mid + 2, style);
        std::string text = "Please wait...";
        const size_t pad = (28 - text.size()) / 2;
        text = std::string(pad, ' ') + text;
        text.resize(28, ' ');
        notice.WriteAt(27, mid - 4 + 3, text, colours_.Attr(Colour::MessageWindow));
        WithContext([](OpContext& ctx) {
            ::wyn::RereadPanels(ctx);
            return OpResult{};
        });
    }
    DrawPanels();
    DrawPrompt();
}

void WynFm::SwitchPanels() {
    HideCursor();
    if (session_.panelsShown && panels_[0].mode == kPanelFiles) {
        PanelScreen s = Screen();
        EmphasiseCursorLine(s, panels_[0]);
    }
    std::swap(panels_[0], panels_[1]);
    panels_[0].active = true;
    panels_[1].active = false;
    if (panels_[0].IsListMode()) ChangeToPanelDirectory(dos_, panels_[0].path);
    ShowCursor();
    DrawPrompt();
}

void WynFm::SwapPanels() {
    // The contents change sides; geometry, the active flag and the side stay.
    auto swapContents = [](Panel& a, Panel& b) {
        std::swap(a, b);
        std::swap(a.left, b.left);
        std::swap(a.isLeft, b.isLeft);
        std::swap(a.active, b.active);
    };
    swapContents(panels_[0], panels_[1]);
    DrawPanels();
    DrawPrompt();
    if (panels_[0].IsListMode()) ChangeToPanelDirectory(dos_, panels_[0].path);
}

void WynFm::LocateEntry(std::string_view name) { ::wyn::LocateEntry(panels_[0], name); }

void WynFm::EnterDirectory() { ApplyOpResult(WithArchiveReadingWindow(::wyn::EnterDirectory)); }

void WynFm::ParentDirectory() { ApplyOpResult(WithContext(::wyn::ParentDirectory)); }

void WynFm::RootDirectory() { ApplyOpResult(WithContext(::wyn::RootDirectory)); }

void WynFm::SetPanelMode(Panel& p, uint8_t mode) {
    if (!session_.panelsShown || p.mode == mode) return;
    const bool listToList = p.ListsFiles() && PanelModeListsFiles(mode);
    if (listToList) {
        HideCursor();
        p.mode = mode;
        PanelPosition pos = p.Position();
        ClampPosition(pos, p.VisibleLines(), mode == kPanelBrief);
        p.SetPosition(pos);
        DrawPanels();
        return;
    }
    FreePanelList(p);
    p.mode = mode;
    if (PanelModeListsFiles(mode)) {
        std::string cwd = dos_.CurrentDir();
        if (cwd.empty() || cwd.back() != '\\') cwd += '\\';
        p.path = cwd;
        RereadPanels();
    } else {
        DrawPanels();
    }
}

}  // namespace wyn
