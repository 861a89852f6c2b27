/*
 * Provides the two "Wyn Tree" windows: a ReadingView that redraws the current directory and a
 * percent bar while a scan runs, and an OpNotice that shows one line of text. Each draws its fixed
 * parts in its constructor and keeps its Window for as long as the returned pointer lives.
 */
#include "fm/operation_support/tree_scan_window.h"

#include <algorithm>
#include <string>

#include "common/ui/dialogs.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operation_support/op_ui.h"
#include "kit/input.h"
#include "platform/console.h"
#include "platform/host.h"

namespace wyn {

namespace {

constexpr int kScanTextCol = 6, kScanPathRow = 7, kScanPathWidth = 27, kScanBarCol = 7, kScanBarRow = 11, kScanBarWidth = 31;

class TreeScanWindow final : public ReadingView {
public:
    explicit TreeScanWindow(OpScreen& s)
        : screen_(s),
          attr_(s.colours.Attr(Colour::FunctionText)),
          window_(s.video, 4, 3, 40, 13,
                  BoxStyle(s.colours, Colour::FunctionWindow, Colour::FunctionText, "Wyn Tree", 5)) {
        window_.WriteAt(kScanTextCol, 5, "Scanning tree structure...", attr_);
        window_.WriteAt(kScanTextCol, 9, "Percent Complete", attr_);
        // The single frame spans columns 6-38 and rows 10-12, enclosing the bar drawn on row 11
        // from column 7, 31 wide.
        DrawFrame(s.video, 6, 10, 38, 12, FrameKind::Single, s.colours.Attr(Colour::FunctionWindow));
    }

    void Show(std::string_view dir, double done) override {
        if (!dir.empty()) {
            // Cut or padded to 27 columns so a shorter path fully overwrites a longer one.
            std::string text(dir.substr(0, kScanPathWidth));
            text.resize(kScanPathWidth, ' ');
            window_.WriteAt(kScanTextCol, kScanPathRow, text, attr_);
        }
        // Progress becomes thousandths for the bar: 0.4567 gives 456, and values outside 0 to 1
        // are clamped.
        const int32_t value = static_cast<int32_t>(std::clamp(done, 0.0, 1.0) * 1000);
        screen_.dialogs.DrawPercentBar(kScanBarCol, kScanBarRow, attr_, kScanBarWidth, value, 1000);
        screen_.input.host().console.Flush();  // the scan waits for no key, which is when the screen is sent otherwise
    }

private:
    OpScreen& screen_;
    uint8_t attr_;
    Window window_;
};

class TreeFileNotice final : public OpNotice {
public:
    TreeFileNotice(OpScreen& s, const char* text)
        : window_(s.video, 4, 3, 35, 8,
                  BoxStyle(s.colours, Colour::FunctionWindow, Colour::FunctionText, "Wyn Tree", 5)) {
        window_.WriteAt(6, 5, text, s.colours.Attr(Colour::FunctionText));
    }

private:
    Window window_;
};

}  // namespace

std::unique_ptr<ReadingView> OpenTreeScanWindow(OpScreen& screen) { return std::make_unique<TreeScanWindow>(screen); }

std::unique_ptr<OpNotice> ShowTreeFileNotice(OpScreen& screen, const char* text) {
    return std::make_unique<TreeFileNotice>(screen, text);
}

}  // namespace wyn
