// The screen, keyboard and mouse of one program run. The real backend drives a
// terminal; the headless backend serves tests with scripted input.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input_events.h"
#include "platform/video.h"

namespace wyn {

// The text-mode mouse pointer: the cell under it is shown as
// ((attr<<8 | ch) & screenMask) ^ cursorMask, while the show count is above 0.
struct MousePointer {
    uint16_t screenMask = 0x7700;
    uint16_t cursorMask = 0x4E20;
    int col = 80;
    int row = 1;
    int showCount = 0;  // shown while > 0, as the mouse driver counts show/hide calls
    bool Visible() const { return showCount > 0; }
};

class Console {
public:
    virtual ~Console() = default;

    virtual VideoModel& Video() = 0;
    // Sends what changed on the visible screen to the device.
    virtual void Flush() = 0;

    // Blocks up to timeoutMs (negative: no limit) until a key or a mouse event is
    // waiting; returns whether one is. Flushes the screen before it blocks.
    virtual bool WaitInput(int timeoutMs) = 0;
    virtual bool KeyWaiting() = 0;
    virtual std::optional<KeyEvent> ReadKey() = 0;  // never blocks
    virtual bool MouseWaiting() = 0;
    virtual std::optional<MouseEvent> ReadMouse() = 0;  // never blocks
    // True once the input can deliver nothing more (closed terminal, script at its end).
    // From then on ReadKey yields Esc, so every box ends.
    virtual bool InputClosed() const = 0;

    // The size of the device's screen in character cells, which may differ from
    // the video model's (a terminal window can be any size), and a count that
    // goes up every time that size changes.
    virtual int DeviceCols() const = 0;
    virtual int DeviceRows() const = 0;
    virtual uint64_t SizeGeneration() const = 0;

    virtual uint8_t ShiftFlags() = 0;
    virtual MousePointer& Pointer() = 0;
    virtual bool MousePresent() const = 0;

    // Requested tone; a terminal can only ring its bell.
    virtual void Beep(int frequencyHz, int durationMs) = 0;

    // Hands the terminal to a child program and takes it back afterwards.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
};

}  // namespace wyn
