#include "fm/operations/archive_reading_window.h"

#include <algorithm>

namespace wyn {

ArchiveReadWatch ArchiveReadingWindow::Watch() {
    return [this](uint64_t done, uint64_t total) { return Report(done, total); };
}

bool ArchiveReadingWindow::Report(uint64_t done, uint64_t total) {
    if (stopped_) return true;
    // A quick listing never shows the notice nor looks at the keyboard, so keys
    // typed ahead stay for the main loop.
    if (std::chrono::steady_clock::now() < showFrom_ || !ui_.ProgressDue()) return false;
    if (!view_) view_ = ui_.OpenReadingView(ReadingKind::Archive, name_);
    if (view_) {
        const int percent = total > 0 ? static_cast<int>(std::min<uint64_t>(done, total) * 100 / total) : 0;
        if (percent != shownPercent_) {
            shownPercent_ = percent;
            view_->Show({}, percent / 100.0);
        }
    }
    ui_.Idle();
    stopped_ = EscWaiting(ui_);
    return stopped_;
}

}  // namespace wyn
