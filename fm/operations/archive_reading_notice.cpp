/*
 * Draws the notice shown while an archive is read, near the middle of the screen. The archive's
 * name and the Esc hint are written once, when the notice is built. The percentage line is
 * rewritten on each Show, and Show ignores its path argument.
 */
#include "fm/operations/archive_reading_notice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/config/colour_table.h"
#include "fm/operation_support/op_ui.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/video.h"

namespace wyn {

namespace {

WindowStyle NoticeStyle(uint8_t attr) {
    WindowStyle style;
    style.frameAttr = style.textAttr = attr;
    return style;
}

class ArchiveReadingNotice final : public ReadingView {
public:
    ArchiveReadingNotice(OpScreen& s, std::string_view name)
        : screen_(s),
          attr_(s.colours.Attr(Colour::MessageWindow)),
          window_(s.video, 15, s.video.Rows() / 2 - 4, 65, s.video.Rows() / 2 + 2, NoticeStyle(attr_)) {
        window_.WriteCentred(2, "Reading " + std::string(name) + "...", attr_);
        window_.WriteCentred(5, "Press Esc to stop.", attr_);
    }

    void Show(std::string_view, double done) override {
        // done is clamped to 0..1 before rounding, so 0.996 shows 100% and a value past 1 never
        // exceeds it.
        const long percent = std::lround(std::clamp(done, 0.0, 1.0) * 100);
        window_.WriteCentred(3, "   " + std::to_string(percent) + "% read   ", attr_);
        screen_.input.host().console.Flush();  // the main loop, which would send it, is waiting
    }

private:
    OpScreen& screen_;
    uint8_t attr_;
    Window window_;
};

}  // namespace

std::unique_ptr<ReadingView> OpenArchiveReadingNotice(OpScreen& screen, std::string_view name) {
    return std::make_unique<ArchiveReadingNotice>(screen, name);
}

}  // namespace wyn
