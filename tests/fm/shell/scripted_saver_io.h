// A SaverIo for tests: a video model, keys and held modifiers on a timeline of
// milliseconds that only moves when the saver waits, and a fixed seed.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "fm/shell/saver_io.h"

namespace wyn::test {

class ScriptedSaverIo final : public SaverIo {
public:
    explicit ScriptedSaverIo(int rows = 25, uint32_t seed = 27) : video_(rows), random_(seed) {}

    // Script.
    void KeyAt(uint64_t ms, uint8_t code) { keys_.emplace_back(ms, code); }
    void ModifierHeldBetween(uint64_t from, uint64_t to) { held_.emplace_back(from, to); }
    // 99 never matches the 0..98 draw, so the snake only turns at the edges.
    void SetHundredths(int h) { hundredths_ = h; }
    // Called at every wait, before time passes.
    std::function<void(bool show)> onWait;

    uint64_t Now() const { return now_; }
    int FramesShown() const { return framesShown_; }
    int Waits() const { return waits_; }

    VideoModel& Video() override { return video_; }
    MousePointer& Pointer() override { return pointer_; }
    bool InputWaiting() override { return !keys_.empty() && keys_.front().first <= now_; }
    uint8_t ReadInput() override {
        if (!InputWaiting()) return 0;
        const uint8_t code = keys_.front().second;
        keys_.pop_front();
        return code;
    }
    bool ModifierHeld() override {
        for (auto [from, to] : held_)
            if (now_ >= from && now_ < to) return true;
        return false;
    }
    void Wait(int ms, bool show) override {
        ++waits_;
        if (show) ++framesShown_;
        if (onWait) onWait(show);
        uint64_t end = now_ + static_cast<uint64_t>(ms > 0 ? ms : 0);
        if (show && !keys_.empty() && keys_.front().first > now_ && keys_.front().first < end) end = keys_.front().first;
        now_ = end;
        // A script that has run out of keys ends the saver rather than running for ever.
        if (keys_.empty() && now_ > kGiveUpMs) keys_.emplace_back(now_, 27);
    }
    int Hundredths() override { return hundredths_ >= 0 ? hundredths_ : static_cast<int>(now_ / 10 % 100); }
    std::mt19937& Random() override { return random_; }

    static constexpr uint64_t kGiveUpMs = 600000;

private:
    VideoModel video_;
    MousePointer pointer_;
    std::mt19937 random_;
    std::deque<std::pair<uint64_t, uint8_t>> keys_;
    std::vector<std::pair<uint64_t, uint64_t>> held_;
    uint64_t now_ = 0;
    int hundredths_ = -1;
    int framesShown_ = 0;
    int waits_ = 0;
};

}  // namespace wyn::test
