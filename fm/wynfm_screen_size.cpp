// The number of screen rows: the 43/50-line toggle and following the size of
// the terminal. A terminal window is not a video adapter: it shows 50 or 43
// rows only when it has that many, and it may change size while WynFM runs.
#include <algorithm>

#include "fm/wynfm.h"

namespace wyn {

void WynFm::SetScreenRows(int rows) {
    VideoModel& video = host_.console.Video();
    MousePointer& pointer = host_.console.Pointer();
    const int shownBefore = pointer.showCount;
    pointer.showCount = 0;
    if (session_.panelsShown) ClosePanelWindow();
    video.SetRows(rows);
    layoutRows_ = video.Rows();
    video.SetBlink(false);
    SavePanelState();
    // The mode switch cleared the screen: the command line goes to the last row.
    dosRow_ = video.Rows();
    if (session_.panelsShown) {
        LayoutPanels();
        ClampPanelPositions();
        DrawPanels();
    }
    RestorePanelState();
    DrawPrompt();
    pointer.col = std::min(pointer.col, video.Cols());
    pointer.row = std::min(pointer.row, video.Rows());
    pointer.showCount = shownBefore > 0 ? shownBefore : 1;
    pointer.cursorMask = kPointerDiamond;
}

void WynFm::LineModeCommand() {
    VideoModel& video = host_.console.Video();
    int rows = 25;
    if (video.Rows() < 26) {
        rows = VideoModel::RowsToFit(host_.console.DeviceRows());
        if (rows == 25) {
            ShowMessage("The terminal has too few rows|for 43 or 50 lines.");
            return;
        }
    }
    SetScreenRows(rows);
    config_.TallScreenFlag = video.Rows() > 25 ? 1 : 0;
    SaveConfigNow();
}

void WynFm::FollowScreenSize() {
    // Only between commands may the layout change: then no window is open over the
    // panels (speed search's box counts as one), and the next one opens on the new size.
    if (session_.inputMode != SessionRecord::kInputNormal) return;
    Console& console = host_.console;
    // A full-screen command (the viewer) may have followed the terminal itself.
    if (console.Video().Rows() != layoutRows_) SetScreenRows(console.Video().Rows());
    if (console.SizeGeneration() == sizeGeneration_) return;
    sizeGeneration_ = console.SizeGeneration();
    // Only a change in what the terminal can hold counts, so that a window that
    // is merely made wider keeps the rows chosen with the toggle.
    const int fit = VideoModel::RowsToFit(console.DeviceRows());
    const int rows = console.Video().Rows();
    if (fit == fittedRows_ && rows <= fit) return;
    fittedRows_ = fit;
    if (fit != rows) SetScreenRows(fit);
}

void WynFm::FitScreenAtStart() {
    Console& console = host_.console;
    sizeGeneration_ = console.SizeGeneration();
    fittedRows_ = VideoModel::RowsToFit(console.DeviceRows());
    if (console.Video().Rows() != fittedRows_) console.Video().SetRows(fittedRows_);
    layoutRows_ = console.Video().Rows();
}

}  // namespace wyn
