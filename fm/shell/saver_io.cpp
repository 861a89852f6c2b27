#include "fm/shell/saver_io.h"

namespace wyn {

namespace {
// Without a report of the key's release (only the last key's modifiers are
// known) the flags clear by themselves; this only guards against a stuck key.
constexpr int kModifierWaitLimitMs = 3000;
constexpr int kModifierPollMs = 20;
}  // namespace

void SaverIo::WaitModifiersReleased() {
    for (int waited = 0; ModifierHeld() && waited < kModifierWaitLimitMs; waited += kModifierPollMs)
        Wait(kModifierPollMs, false);
}

SaverBlanking::SaverBlanking(SaverIo& io)
    : io_(io), pointerShown_(io.Pointer().showCount), cursorShown_(io.Video().CursorVisible()) {
    io_.Pointer().showCount = 0;
    io_.Video().SetCursorVisible(false);
}

SaverBlanking::~SaverBlanking() {
    io_.Pointer().showCount = pointerShown_;
    io_.Video().SetCursorVisible(cursorShown_);
}

Window BlankScreenWindow(VideoModel& video, uint8_t attr) {
    WindowStyle style;
    style.frame = FrameKind::None;
    style.textAttr = attr;
    return Window(video, 1, 1, VideoModel::kCols, video.Rows(), style);
}

Window KeepScreenWindow(VideoModel& video) {
    WindowStyle style;
    style.frame = FrameKind::None;
    style.clear = false;
    return Window(video, 1, 1, VideoModel::kCols, video.Rows(), style);
}

}  // namespace wyn
