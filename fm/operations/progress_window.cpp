/*
 * Draws the copy and move progress inside a window that the caller owns. The constructor clears
 * that window and writes the fixed labels and the bar's frame. Each Show call then rewrites every
 * value from one CopyProgress. Paths go through PutPath, which shortens DOS names, or shows host
 * names when long names are on. The bar is redrawn only when its permille changes, which barShown_
 * tracks, while present_ runs on every Show.
 */
#include "fm/operations/progress_window.h"

#include <string>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/file_services/shown_path.h"
#include "fm/panels/panel_format.h"
#include "kit/text_cells.h"
#include "kit/window.h"
#include "platform/dos/dos.h"
#include "platform/padded_text.h"

namespace wyn {

namespace {

constexpr int kL = kProgressLeft;
// 72 - 8 - 26 = 38 columns for a name, from column 18 up to 55, before the sizes at column 59.
constexpr int kNameWidth = kProgressRight - kProgressLeft - 26;  // 38
constexpr int kSizeCol = 59, kSizeWidth = 12;
constexpr int kBarWidth = 59;

// A negative count shows as 0 instead of being cast into a huge unsigned figure.
std::string Commas(int64_t v) { return WithCommas(v < 0 ? 0 : static_cast<uint64_t>(v)); }

// A file's size in the 12 columns beside its name: in binary units past them.
std::string SizeText(int64_t v) {
    // Figures up to 999,999,999 (11 characters with commas) fit. 1,000,000,000 takes 13, so it
    // falls back to FormatSize11 with its leading spaces cut off.
    const std::string digits = Commas(v);
    if (digits.size() <= static_cast<size_t>(kSizeWidth)) return digits;
    const std::string unit = FormatSize11(v);
    return unit.substr(unit.find_first_not_of(' '));
}

}  // namespace

ProgressWindow::ProgressWindow(Window& window, Dialogs& dialogs, const ColourTable& colours, const Dos& dos,
                               std::function<void()> present)
    : window_(window),
      dialogs_(dialogs),
      dos_(dos),
      text_(colours.Attr(Colour::FunctionText)),
      top_(window.Top()),
      present_(std::move(present)) {
    window_.Clear();
    Put(kL + 2, top_ + 2, "Source: ");
    Put(kL + 2, top_ + 3, "Target: ");
    Put(kL + 2, top_ + 10, "Percent Complete");
    DrawFrame(window_.Video(), kL + 2, top_ + 11, 70, top_ + 13, FrameKind::Single,
              colours.Attr(Colour::FunctionWindow));
}

void ProgressWindow::Put(int col, int row, const std::string& text, int width) {
    // WritePadded takes coordinates counted from 1 inside the window, hence col - InnerLeft() + 1.
    // WriteAt takes screen coordinates.
    if (width > 0)
        window_.WritePadded(col - window_.InnerLeft() + 1, row - window_.InnerTop() + 1, text, width, text_);
    else
        window_.WriteAt(col, row, text, text_);
}

void ProgressWindow::PutPath(int row, const std::string& dosPath) {
    if (!dos_.LongNames()) return Put(kL + 10, row, ShortenPath(dosPath, kNameWidth), kNameWidth);
    WriteTextCells(window_.Video(), kL + 10, row, ShownPathIn(dos_, dosPath, kNameWidth), true, kNameWidth, text_);
}

void ProgressWindow::Show(const CopyProgress& p, int64_t fileSize, int64_t written) {
    PutPath(top_ + 2, p.source);
    PutPath(top_ + 3, p.target);
    Put(kSizeCol, top_ + 2, RightAligned(SizeText(fileSize), kSizeWidth));
    Put(kSizeCol, top_ + 3, RightAligned(SizeText(written), kSizeWidth));
    Put(kL + 2, top_ + 5, "Total Files: " + Commas(p.totalFiles), 28);
    // The remaining count includes the current file: file 3 of 10 shows 8 remaining.
    Put(kL + 30, top_ + 5, "(" + Commas(p.totalFiles - p.currentFile + 1) + " remaining)", 30);
    Put(kL + 2, top_ + 6, "Total Bytes: " + Commas(p.totalBytes), 28);
    Put(kL + 30, top_ + 6, "(" + Commas(p.totalBytes - p.bytesDone) + " remaining)", 30);
    // The bar takes 32-bit figures: sizes are scaled to thousandths first.
    const int64_t total = p.totalBytes > 0 ? p.totalBytes : 1;
    // 250,000 of 1,000,000 bytes gives 250. A done count at or past the total gives 1000, and a
    // zero total counts as 1, so nothing is divided by zero.
    const int32_t value = static_cast<int32_t>(p.bytesDone >= total ? 1000 : p.bytesDone * 1000 / total);
    // barShown_ starts empty, so the first Show always draws the bar.
    if (barShown_ != value) {
        barShown_ = value;
        dialogs_.DrawPercentBar(kL + 3, top_ + 12, text_, kBarWidth, value, 1000);
    }
    if (present_) present_();
}

}  // namespace wyn
