/*
 * Draws the delete commands' progress through a FileBarsWindow it owns. Open builds a fresh
 * window, dropping any earlier one, and sends it to the terminal at once. ShowFile and Update draw
 * into that window and send it at most once per 50 ms. Before Open or after Close, both do
 * nothing.
 */
#include "fm/operation_support/delete_window.h"

#include "fm/operation_support/op_ui.h"
#include "kit/input.h"

namespace wyn {

namespace {

constexpr uint64_t kShowIntervalMs = 50;

}  // namespace

const char* DeleteWindowTitle(WipeMethod method) {
    switch (method) {
        case WipeMethod::Quick: return "Deleting Files (w/Wipe)";
        case WipeMethod::Dod: return "Deleting Files (w/DOD Wipe)";
        case WipeMethod::None: break;
    }
    return "Deleting Files";
}

void DeleteWindow::Open(int count, WipeMethod method) {
    window_.reset();
    window_.emplace(screen_.video, screen_.dialogs, screen_.colours, title_ ? title_ : DeleteWindowTitle(method),
                    FileBarsLayout(static_cast<uint8_t>(method), count), count);
    Show(true);
}

void DeleteWindow::ShowFile(std::string_view fullPath) {
    if (!window_) return;
    window_->ShowPath(fullPath);
    Show(false);
}

void DeleteWindow::Update(int filesDone, int count, int64_t bytesDone, int64_t bytesTotal) {
    if (!window_) return;
    // Negative byte counts are drawn as zero, so they do not turn into huge unsigned figures.
    window_->ShowProgress(filesDone, count, static_cast<uint64_t>(bytesDone < 0 ? 0 : bytesDone),
                          static_cast<uint64_t>(bytesTotal < 0 ? 0 : bytesTotal));
    Show(false);
}

void DeleteWindow::Show(bool now) {
    Host& host = screen_.input.host();
    const uint64_t ms = host.clock.MonotonicMs();
    // A forced call or the first one always flushes. Otherwise a call 30 ms after the last flush
    // is skipped, and one at 50 ms or later flushes.
    if (!now && lastShownMs_ && ms - *lastShownMs_ < kShowIntervalMs) return;
    lastShownMs_ = ms;
    host.console.Flush();
}

}  // namespace wyn
