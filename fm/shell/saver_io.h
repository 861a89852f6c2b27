// What the screen savers draw on and listen to: the video model, keys and mouse
// buttons, the shift flags, the passing of time and a random source. The real
// one sits on the console and the clock; tests script their own.
#pragma once

#include <cstdint>
#include <random>

#include "kit/window.h"
#include "platform/console.h"
#include "platform/video.h"

namespace wyn {

class SaverIo {
public:
    virtual ~SaverIo() = default;

    virtual VideoModel& Video() = 0;
    virtual MousePointer& Pointer() = 0;
    // A key or a mouse button press is waiting (pointer moves and releases are dropped).
    virtual bool InputWaiting() = 0;
    // Takes the waiting key's one-byte code, or a mouse button's; 0 for a key without one.
    virtual uint8_t ReadInput() = 0;
    // Alt, Ctrl or a Shift key is held.
    virtual bool ModifierHeld() = 0;
    // Lets ms pass. With show, the screen as it stands is sent to the terminal
    // first and the wait ends early when input arrives; without, nothing is sent.
    virtual void Wait(int ms, bool show) = 0;
    // The hundredths of the wall clock's second.
    virtual int Hundredths() = 0;
    virtual std::mt19937& Random() = 0;

    // A uniform number in [low, high].
    int RandomIn(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random()); }
    // Waits (up to a limit, as the terminal may not report a release) until no modifier is held.
    void WaitModifiersReleased();
};

// While it lives the mouse pointer and the text cursor are hidden; both come
// back as they were.
class SaverBlanking {
public:
    explicit SaverBlanking(SaverIo& io);
    ~SaverBlanking();
    SaverBlanking(const SaverBlanking&) = delete;
    SaverBlanking& operator=(const SaverBlanking&) = delete;

private:
    SaverIo& io_;
    int pointerShown_;
    bool cursorShown_;
};

// Frameless windows over the whole screen that give it back when they close:
// one blanked in attr, one that leaves it as it is.
Window BlankScreenWindow(VideoModel& video, uint8_t attr);
Window KeepScreenWindow(VideoModel& video);

}  // namespace wyn
