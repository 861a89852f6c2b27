// The console on a real terminal: raw keyboard input through the key decoder,
// the screen through the terminal renderer, the mouse through SGR reports.
// While it lives it owns the terminal (alternate screen, raw mode, mouse and
// keyboard protocols) and it gives it back on every way out.
#pragma once

#include <termios.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/fd_io.h"
#include "platform/stop_request.h"
#include "platform/term/key_decoder.h"
#include "platform/term/terminal_renderer.h"

namespace wyn {

class TerminalConsole final : public Console {
public:
    // Opens the controlling terminal for a screen of `rows` rows (25, 43 or 50).
    // On failure returns null and says why in *error.
    static std::unique_ptr<TerminalConsole> Open(int rows, std::string* error);
    ~TerminalConsole() override;
    TerminalConsole(const TerminalConsole&) = delete;
    TerminalConsole& operator=(const TerminalConsole&) = delete;

    VideoModel& Video() override { return video_; }
    void Flush() override;
    bool WaitInput(int timeoutMs) override;
    bool KeyWaiting() override;
    std::optional<KeyEvent> ReadKey() override;
    bool MouseWaiting() override;
    std::optional<MouseEvent> ReadMouse() override;
    // After a stop asked for by a signal, closed at once: typed-ahead keys are not for the program that winds up.
    bool InputClosed() const override { return StopSignal() != 0 || (closed_ && keys_.empty() && mice_.empty()); }
    int DeviceCols() const override { return termCols_; }
    int DeviceRows() const override { return termRows_; }
    uint64_t SizeGeneration() const override { return sizeGeneration_; }
    uint8_t ShiftFlags() override;
    MousePointer& Pointer() override { return pointer_; }
    bool MousePresent() const override { return true; }
    void Beep(int frequencyHz, int durationMs) override;
    void Suspend() override;
    void Resume() override;

    // Where the shift flags come from: "kitty", "linux-vt" or "last-key".
    const char* ShiftSource() const;

private:
    TerminalConsole(UniqueFd fd, const termios& saved, int rows, UniqueFd wakeRead, UniqueFd wakeWrite);
    void Enter();
    // Gives the terminal back; thenShow is written on its normal screen.
    void Leave(std::string_view thenShow = {});
    std::string EnterBytes() const;
    std::string LeaveBytes() const;
    std::string ReportsOffBytes() const;
    void DropInputUntilQuiet();
    // Reads what the terminal has sent without blocking and decodes it; true when
    // a resize or a continue was announced meanwhile (the size is measured again).
    bool Pump();
    void TakeEvents();
    // Empties the signal handlers' wake pipe; true, with the size measured again, when it held anything.
    bool TakeWake();
    void UpdateSize();
    void WriteAll(std::string_view bytes);
    uint8_t VtShiftFlags() const;
    static uint64_t NowMs();

    UniqueFd fd_;
    termios saved_;
    termios raw_;
    UniqueFd wakeRead_, wakeWrite_;
    bool active_ = false;
    bool closed_ = false;
    bool linuxVt_ = false;
    bool useKitty_ = false;
    bool tooSmall_ = false;
    bool tooSmallShown_ = false;
    int termCols_ = 80, termRows_ = 25;
    uint64_t sizeGeneration_ = 0;

    VideoModel video_;
    TerminalRenderer renderer_;
    MousePointer pointer_;
    KeyDecoder decoder_;
    uint64_t pendingSince_ = 0;
    std::deque<KeyEvent> keys_;
    std::deque<MouseEvent> mice_;
    bool pointerMoved_ = false;
    uint8_t insertState_ = 0;
    uint8_t lastKeyFlags_ = 0;
    uint64_t lastKeyMs_ = 0;
    std::string out_;
};

// The console of a program that runs in a terminal.
std::unique_ptr<Console> OpenTerminalConsole(int rows, std::string* error);

}  // namespace wyn
