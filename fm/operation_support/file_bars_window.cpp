/*
 * Lays out and draws the file-bars progress window: a double-framed box placed about the screen's
 * middle, with a count line, a "Current File:" row and one or two framed percent bars near its
 * bottom. FileBarsLayout picks the layout from the wipe method and the file count. The constructor
 * draws the fixed text and frames once. After that, ShowPath and ShowProgress change only the path
 * and the bars. Each bar keeps the last thousandth it drew, so a call with unchanged figures draws
 * nothing.
 */
#include "fm/operation_support/file_bars_window.h"

#include <string>

#include "common/config/colour_table.h"
#include "kit/text_cells.h"
#include "common/ui/dialogs.h"

namespace wyn {
namespace {

constexpr int kBarsLeft = 10, kBarsRight = 70;
constexpr int kBarsTextCol = 12, kBarsPathCol = 26, kBarsPathWidth = 42;
constexpr int kBarsBarCol = 13, kBarsBarWidth = 55, kBarsFrameLeft = 12, kBarsFrameRight = 68;

// Layout 1 starts four rows above the middle and is ten rows tall; the two-bar layouts start seven
// above and are fourteen tall. On a 25-row screen the top is 12-4=8 or 12-7=5.
int BarsTopRow(int screenRows, uint8_t layout) { return screenRows / 2 - (layout == 1 ? 4 : 7); }

Window OpenFrame(VideoModel& video, const ColourTable& colours, std::string_view title, uint8_t layout) {
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.shadow = true;
    style.frameAttr = colours.Attr(Colour::FunctionWindow);
    style.textAttr = colours.Attr(Colour::FunctionText);
    style.title = std::string(title);
    style.titleCol = 11;
    const int top = BarsTopRow(video.Rows(), layout);
    // One bar: ten rows below the top, as in the delete window, so the bar's
    // label (four rows above the bottom) stays clear of the "Current File:" row.
    return Window(video, kBarsLeft, top, kBarsRight, top + (layout == 1 ? 10 : 14), style);
}

}  // namespace

uint8_t FileBarsLayout(uint8_t wipeMethod, int files) {
    // Method values 0 and 1 get the single bar, and any higher one gets two bars. The file count
    // then chooses layout 3 over 2.
    if (wipeMethod <= 1) return 1;
    return files > 1 ? 3 : 2;
}

FileBarsWindow::FileBarsWindow(VideoModel& video, Dialogs& dialogs, const ColourTable& colours, std::string_view title,
                               uint8_t layout, int files)
    : dialogs_(dialogs),
      layout_(layout),
      textAttr_(colours.Attr(Colour::FunctionText)),
      window_(OpenFrame(video, colours, title, layout)),
      filesBar_{window_.Bottom() - 2, std::nullopt} {
    const int top = window_.Top(), bottom = window_.Bottom();
    const uint8_t frameAttr = colours.Attr(Colour::FunctionWindow);
    window_.WriteAt(kBarsTextCol, top + 2, "Processing " + std::to_string(files) + " files...", textAttr_);
    window_.WriteAt(kBarsTextCol, top + 4, "Current File: ", textAttr_);
    if (layout_ != 1) {
        window_.WriteAt(kBarsTextCol, bottom - 8, "Percent Complete (Current File)", textAttr_);
        // The current-file bar is drawn on bottom-6, the inner row of this frame, just as the
        // files bar uses bottom-2 inside the frame below.
        DrawFrame(video, kBarsFrameLeft, bottom - 7, kBarsFrameRight, bottom - 5, FrameKind::Single, frameAttr);
        fileBar_ = Bar{bottom - 6, std::nullopt};
    }
    window_.WriteAt(kBarsTextCol, bottom - 4, layout_ == 1 ? "Percent Complete" : "Percent Complete (All Files)   ",
                    textAttr_);
    DrawFrame(video, kBarsFrameLeft, bottom - 3, kBarsFrameRight, bottom - 1, FrameKind::Single, frameAttr);
}

void FileBarsWindow::ShowPath(std::string_view path) {
    const bool host = dialogs_.HostText();
    WriteTextCells(window_.Video(), kBarsPathCol, window_.Top() + 4, FitPath(path, kBarsPathWidth, host), host,
                   kBarsPathWidth, textAttr_);
}

void FileBarsWindow::DrawBar(Bar& bar, uint64_t done, uint64_t total) {
    // The bar takes 32-bit figures: large sizes are scaled to thousandths first.
    const uint32_t value = total == 0 ? 0 : static_cast<uint32_t>(done >= total ? 1000 : done * 1000 / total);
    if (bar.shown == value) return;
    bar.shown = value;
    dialogs_.DrawPercentBar(kBarsBarCol, bar.row, textAttr_, kBarsBarWidth, static_cast<int32_t>(value), 1000);
}

void FileBarsWindow::ShowProgress(int filesDone, int files, uint64_t bytesDone, uint64_t bytesTotal) {
    if (fileBar_) DrawBar(*fileBar_, bytesDone, bytesTotal);
    DrawBar(filesBar_, static_cast<uint64_t>(filesDone < 0 ? 0 : filesDone), static_cast<uint64_t>(files));
}

}  // namespace wyn
