#include "fm/ops/archive_reading_window.h"

#include <algorithm>

#include "common/config/colour_table.h"
#include "kit/input.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/video.h"

namespace wyn {
ArchiveReadWatch ArchiveReadingWindow::Watch() {
    return [this](uint64_t done, uint64_t total) { return Report(done, total); };
}

bool ArchiveReadingWindow::Report(uint64_t done, uint64_t total) {
    if (stopped_) return true;
    // A quick listing never shows the notice nor looks at the keyboard, so keys
    // typed ahead stay for the main loop.
    if (std::chrono::steady_clock::now() < showFrom_ || !ui_.ProgressDue()) return false;
    if (OpScreen* s = ui_.Screen()) {
        const uint8_t attr = s->colours.Attr(Colour::MessageWindow);
        if (!window_) {
            const int top = s->video.Rows() / 2 - 4;
            WindowStyle style;
            style.frameAttr = style.textAttr = attr;
            window_.emplace(s->video, 15, top, 65, top + 6, style);
            window_->WriteCentred(2, "Reading " + name_ + "...", attr);
            window_->WriteCentred(5, "Press Esc to stop.", attr);
        }
        const int percent = total > 0 ? static_cast<int>(std::min<uint64_t>(done, total) * 100 / total) : 0;
        if (percent != shownPercent_) {
            shownPercent_ = percent;
            window_->WriteCentred(3, "   " + std::to_string(percent) + "% read   ", attr);
            s->input.host().console.Flush();  // the main loop, which would send it, is waiting
        }
    }
    ui_.Idle();
    stopped_ = EscWaiting(ui_);
    return stopped_;
}

}  // namespace wyn
