/*
 * The "Tree Size" window over the operation's screen. The constructor opens an eleven-row box near
 * mid-screen, ShowDirectory rewrites the directory line while the count runs, ShowTotals fills the
 * two total lines and WaitForOk runs a one-button form. Every row is placed relative to top_.
 */
#include "fm/operations/tree_size_dialog.h"

#include <algorithm>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/panels/panel_format.h"
#include "kit/form.h"
#include "kit/text_cells.h"
#include "kit/window.h"
#include "platform/video.h"

namespace wyn {

namespace {

constexpr int kSizeLeft = 8, kSizeRight = 72, kLabelCol = 18, kPathWidth = 61;

// On 25 rows the window's top is row 7 and its bottom, ten rows lower, is row 17.
int SizeTopRow(int rows) { return rows / 2 - 5; }

// Right-aligns a figure in 15 columns so the two totals' digits line up, showing a negative figure
// as 0; a longer figure gets no padding.
std::string Figure(int64_t v) {
    std::string s = WithCommas(static_cast<uint64_t>(v < 0 ? 0 : v));
    if (s.size() < 15) s.insert(0, 15 - s.size(), ' ');
    return s;
}

}  // namespace

TreeSizeWindow::TreeSizeWindow(OpScreen& screen) : screen_(screen), top_(SizeTopRow(screen.video.Rows())) {
    window_ = std::make_unique<Window>(
        screen.video, kSizeLeft, top_, kSizeRight, top_ + 10,
        BoxStyle(screen.colours, Colour::FunctionWindow, Colour::FunctionText, "Tree Size", kSizeLeft + 1));
}

TreeSizeWindow::~TreeSizeWindow() = default;

void TreeSizeWindow::ShowDirectory(std::string_view path) {
    const uint8_t attr = screen_.colours.Attr(Colour::FunctionText);
    // top_ + 3 - InnerTop + 1 turns screen row top_ + 3 into the window's 1-based inner row, the
    // same row the long-name branch writes on.
    if (!screen_.longNames) return window_->WriteCentred(top_ + 3 - window_->InnerTop() + 1, ShortenPath(path, kPathWidth), attr);
    // A host path (UTF-8), centred by its cells.
    const std::string shown = FitPathCells(path, kPathWidth);
    const int width = window_->InnerWidth(), cells = static_cast<int>(CellWidth(shown));
    // Blanks the whole inner line first, so nothing of a longer earlier path stays beside the new
    // one.
    window_->WritePadded(1, top_ + 3 - window_->InnerTop() + 1, "", width, attr);
    WriteTextCells(screen_.video, window_->InnerLeft() + std::max(0, (width - cells) / 2), top_ + 3, shown, true,
                   static_cast<size_t>(cells), attr);
}

void TreeSizeWindow::ShowTotals(int64_t bytes, int64_t allocated) {
    const uint8_t attr = screen_.colours.Attr(Colour::FunctionText);
    window_->WriteAt(kLabelCol, top_ + 5, "  Total Size of Files: " + Figure(bytes) + " Bytes", attr);
    window_->WriteAt(kLabelCol, top_ + 6, "Total Allocated Space: " + Figure(allocated) + " Bytes", attr);
}

void TreeSizeWindow::WaitForOk() {
    Form form(screen_.input);
    form.SetColours(ColoursOf(screen_.colours, Colour::FunctionText, Colour::FunctionButtons,
                              Colour::FunctionButtonHilight));
    form.SetLetterHotKeys(true);
    form.AddButton(36, top_ + 8, "Ok", Button('O'));
    IgnoreError(form.Run(0));  // every ending closes the window alike
}

}  // namespace wyn
