// A console without a device: tests script the keys and mouse events and read
// the screen back from the video model.
#pragma once

#include <deque>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/stop_request.h"

namespace wyn {

class HeadlessConsole final : public Console {
public:
    // The device starts as large as the screen.
    explicit HeadlessConsole(int rows = 25, ManualClock* clock = nullptr)
        : video_(rows), clock_(clock), deviceRows_(video_.Rows()) {}

    // Script.
    void PushKey(uint8_t scan, uint8_t ascii) { input_.emplace_back(KeyEvent{scan, ascii}); }
    void PushKey(KeyEvent k) { input_.emplace_back(k); }
    // Plain characters, each with the scan code a US keyboard gives it.
    void PushText(std::string_view text);
    void PushMouse(const MouseEvent& m) { input_.emplace_back(m); }
    // Left/right click at a cell: a press followed by a release.
    void PushClick(int col, int row, uint8_t button = kMouseLeft);
    void SetShiftFlags(uint8_t flags) { shift_ = flags; }
    // When the script has run out: closed input (Esc forever) or simply nothing waiting.
    void SetCloseWhenEmpty(bool close) { closeWhenEmpty_ = close; }
    size_t PendingInput() const { return input_.size(); }

    struct BeepRecord {
        int frequencyHz;
        int durationMs;
    };
    const std::vector<BeepRecord>& Beeps() const { return beeps_; }
    int SuspendCount() const { return suspends_; }
    int FlushCount() const { return flushes_; }
    void SetMousePresent(bool present) { mousePresent_ = present; }
    // Makes the device another size, as a resized terminal window does.
    void SetDeviceSize(int cols, int rows) {
        deviceCols_ = cols;
        deviceRows_ = rows;
        ++sizeGeneration_;
    }

    // Console.
    VideoModel& Video() override { return video_; }
    void Flush() override { ++flushes_; }
    bool WaitInput(int timeoutMs) override;
    bool KeyWaiting() override;
    std::optional<KeyEvent> ReadKey() override;
    bool MouseWaiting() override;
    std::optional<MouseEvent> ReadMouse() override;
    // A stop asked for by a signal closes it as it closes the terminal's.
    bool InputClosed() const override { return StopSignal() != 0 || (closeWhenEmpty_ && input_.empty()); }
    int DeviceCols() const override { return deviceCols_; }
    int DeviceRows() const override { return deviceRows_; }
    uint64_t SizeGeneration() const override { return sizeGeneration_; }
    uint8_t ShiftFlags() override { return shift_; }
    MousePointer& Pointer() override { return pointer_; }
    bool MousePresent() const override { return mousePresent_; }
    void Beep(int frequencyHz, int durationMs) override { beeps_.push_back({frequencyHz, durationMs}); }
    void Suspend() override { ++suspends_; }
    void Resume() override {}

private:
    VideoModel video_;
    ManualClock* clock_;
    std::deque<std::variant<KeyEvent, MouseEvent>> input_;
    uint8_t shift_ = 0;
    bool closeWhenEmpty_ = true;
    bool mousePresent_ = true;
    MousePointer pointer_;
    std::vector<BeepRecord> beeps_;
    int suspends_ = 0;
    int flushes_ = 0;
    int deviceCols_ = VideoModel::kCols;
    int deviceRows_;
    uint64_t sizeGeneration_ = 0;
};

// The scan code a US keyboard sends with a plain character (0 if none).
uint8_t ScanCodeForChar(uint8_t ch);

}  // namespace wyn
