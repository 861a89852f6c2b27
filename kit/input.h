// The one-byte key codes every screen of the programs works with, the wait for
// a key or a mouse button, and the idle tasks that run while waiting.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/host.h"

namespace wyn {

// Key codes that have names in the code.
namespace key {
constexpr uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
constexpr uint8_t kShiftTab = 143;
constexpr uint8_t kF1 = 187, kF2 = 188, kF3 = 189, kF4 = 190, kF5 = 191, kF6 = 192, kF7 = 193, kF8 = 194,
                  kF9 = 195, kF10 = 196;
constexpr uint8_t kHome = 199, kUp = 200, kPgUp = 201, kLeft = 203, kRight = 205, kEnd = 207, kDown = 208,
                  kPgDn = 209, kIns = 210, kDel = 211;
constexpr uint8_t kShiftF1 = 212, kCtrlF1 = 222, kAltF1 = 232;
constexpr uint8_t kCtrlLeft = 243, kCtrlRight = 244, kCtrlEnd = 245, kCtrlPgDn = 246, kCtrlHome = 247;
constexpr uint8_t kAlt1 = 248, kAlt9 = 134, kAlt0 = 135, kAltMinus = 136, kAltEquals = 137, kCtrlPgUp = 138;
constexpr uint8_t kF11 = 139, kF12 = 140, kShiftF11 = 141, kShiftF12 = 142;
constexpr uint8_t kMouseRight = 132, kMouseLeft = 133, kMouseBoth = 202;
// Alt+letter: 128 + the letter's scan code.
uint8_t AltLetter(char letter);
}  // namespace key

// Maps a BIOS key event to its one-byte code; 0 for keys that are discarded
// (unknown extended keys, keypad 5, keypad + and - without a character).
uint8_t KeyCodeFromEvent(const KeyEvent& k);
// Maps a mouse button press to 132, 133 or 202; 0 for anything else.
uint8_t KeyCodeFromMouse(const MouseEvent& m);

class Input {
public:
    using Task = std::function<void()>;
    static constexpr int kIdleSlots = 20;

    explicit Input(Host& host) : host_(host) {}

    // Takes the lowest free slot; returns 1..20, or -1 when all are taken.
    int AddIdleTask(Task task, bool enabled = true);
    void RemoveIdleTask(int slot);  // slots outside 1..20 are ignored
    void EnableIdleTask(int slot, bool enabled);
    void RunIdleTasks();

    // The multitasker release called while waiting (the environment layer sets it).
    void SetTimeSliceRelease(std::function<void()> release) { release_ = std::move(release); }

    // Waits for the next key code (never 0); runs the idle tasks while waiting,
    // and then betweenWaits, the caller's own work, which unlike an idle task
    // never runs inside the waits of the boxes the caller opens.
    uint8_t ReadKeyOrMouse(const std::function<void()>& betweenWaits = {});
    // Runs the idle tasks, then tells whether a key or a mouse button event is waiting.
    bool KeyOrMouseWaiting();
    // The last mouse button event handed out by ReadKeyOrMouse.
    const MouseEvent& LastMouse() const { return lastMouse_; }
    // The short beep with which a field or a line refuses a key.
    void RefuseKey() const { host_.console.Beep(880, 60); }
    // The character typed by the key ReadKeyOrMouse handed out last, when code is
    // that key's code: its code point, also for one CP437 lacks (its code is then
    // '?'); 0 for keys that type none and for mouse buttons. A code above 127 with
    // a character is that character's CP437 byte, not the extended key of that code.
    char32_t CharOf(uint8_t code) const { return code == lastCode_ ? lastChar_ : 0; }
    // The position of the pointer now.
    int MouseCol() const { return host_.console.Pointer().col; }
    int MouseRow() const { return host_.console.Pointer().row; }
    uint8_t ShiftFlags() { return host_.console.ShiftFlags(); }
    bool InputClosed() const { return host_.console.InputClosed(); }

    Host& host() { return host_; }

private:
    struct Slot {
        Task task;
        bool used = false;
        bool enabled = false;
    };
    // Takes queued events until one gives a code (kept in pending_); events that give
    // none (button releases, discarded keys) are dropped on the way.
    bool FetchPending();

    Host& host_;
    std::optional<uint8_t> pending_;
    char32_t pendingChar_ = 0;
    uint8_t lastCode_ = 0;
    char32_t lastChar_ = 0;
    std::array<Slot, kIdleSlots> slots_{};
    bool everUsed_ = false;
    std::function<void()> release_;
    MouseEvent lastMouse_{};
};

}  // namespace wyn
