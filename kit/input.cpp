/*
 * Turns console key and mouse events into the one-byte codes of kit/input.h and runs up to
 * kIdleSlots idle tasks while a caller waits. FetchPending drains the console queue until an event
 * gives a nonzero code and parks it in pending_ with its character. ReadKeyOrMouse hands that code
 * out and records it for CharOf. When nothing is parked, it runs the idle tasks, the caller's
 * betweenWaits and the time-slice release, then waits up to 100 for input, in a loop.
 */
#include "kit/input.h"

namespace wyn {

namespace key {
// A letter's position in order gives 128 + 0x10 + position: 'q' at position 0 gives 144. Upper
// case is folded first, the zero gaps never match because of the letter test, and unknown
// characters give 0.
uint8_t AltLetter(char letter) {
    static const char* const order = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    for (int i = 0; i < 35; ++i)
        if (order[i] == letter && letter) return static_cast<uint8_t>(128 + 0x10 + i);
    return 0;
}
}  // namespace key

uint8_t KeyCodeFromEvent(const KeyEvent& k) {
    // A character byte is its own code (CP437 characters above 127 included, as
    // DOS hands them out); a zero byte marks an extended key.
    if (k.ascii != 0) return k.ascii;
    const uint8_t s = k.scan;
    // Listed scan codes give 128 + scan: 0x3B gives 187 (key::kF1) and 0x0F gives 143
    // (key::kShiftTab). Scan codes in the gaps give 0 and are dropped.
    if (s == 0x0F || (s >= 0x10 && s <= 0x19) || (s >= 0x1E && s <= 0x26) || (s >= 0x2C && s <= 0x32) ||
        (s >= 0x3B && s <= 0x44) || (s >= 0x47 && s <= 0x49) || s == 0x4B || s == 0x4D || (s >= 0x4F && s <= 0x7F))
        return static_cast<uint8_t>(128 + s);
    // Scans 0x80 to 0x8C are shifted to codes 134 to 146: 0x85 gives 139, key::kF11.
    if (s >= 0x80 && s <= 0x8C) return static_cast<uint8_t>(6 + s);
    return 0;
}

uint8_t KeyCodeFromMouse(const MouseEvent& m) {
    if (m.kind != MouseEvent::Kind::Press) return 0;
    const bool left = m.buttons & kMouseLeft, right = m.buttons & kMouseRight, mid = m.buttons & kMouseMiddle;
    // Both buttons are tested first; the middle button alone also reports kMouseBoth.
    if (left && right) return key::kMouseBoth;
    if (left) return key::kMouseLeft;
    if (right) return key::kMouseRight;
    if (mid) return key::kMouseBoth;
    return 0;
}

// everUsed_ is never cleared, and it lets RunIdleTasks skip the loop until some task has been
// added.
int Input::AddIdleTask(Task task, bool enabled) {
    for (int i = 0; i < kIdleSlots; ++i) {
        if (!slots_[i].used) {
            slots_[i] = Slot{std::move(task), true, enabled};
            everUsed_ = true;
            return i + 1;
        }
    }
    return -1;
}

void Input::RemoveIdleTask(int slot) {
    if (slot < 1 || slot > kIdleSlots) return;
    // Resetting the slot frees it for AddIdleTask and drops its task.
    slots_[slot - 1] = Slot{};
}

void Input::EnableIdleTask(int slot, bool enabled) {
    if (slot < 1 || slot > kIdleSlots) return;
    slots_[slot - 1].enabled = enabled;
}

void Input::RunIdleTasks() {
    if (!everUsed_) return;
    for (int i = 0; i < kIdleSlots; ++i) {
        // Copy: a task may remove or add tasks while it runs.
        if (slots_[i].used && slots_[i].enabled) {
            Task t = slots_[i].task;
            if (t) t();
        }
    }
}

bool Input::FetchPending() {
    // A code parked by an earlier KeyOrMouseWaiting stays until it is read, so nothing is lost
    // between a poll and a read.
    if (pending_) return true;
    Console& c = host_.console;
    for (;;) {
        // Mouse events are taken before keys on each round. A failed mouse read is skipped, but a
        // failed key read ends the fetch.
        if (c.MouseWaiting()) {
            std::optional<MouseEvent> m = c.ReadMouse();
            if (!m) continue;
            if (uint8_t code = KeyCodeFromMouse(*m)) {
                // lastMouse_ changes only for events that give a code, so it matches the last
                // mouse code handed out.
                lastMouse_ = *m;
                pending_ = code;
                pendingChar_ = 0;
                return true;
            }
            continue;
        }
        if (c.KeyWaiting()) {
            std::optional<KeyEvent> k = c.ReadKey();
            if (!k) return false;
            if (uint8_t code = KeyCodeFromEvent(*k)) {
                pending_ = code;
                pendingChar_ = k->uc;
                return true;
            }
            continue;
        }
        return false;
    }
}

bool Input::KeyOrMouseWaiting() {
    RunIdleTasks();
    return FetchPending() || host_.console.InputClosed();
}

uint8_t Input::ReadKeyOrMouse(const std::function<void()>& betweenWaits) {
    Console& c = host_.console;
    for (;;) {
        if (FetchPending()) {
            const uint8_t code = *pending_;
            pending_.reset();
            // lastCode_ and lastChar_ let CharOf answer only for the code handed out last.
            lastCode_ = code;
            lastChar_ = pendingChar_;
            return code;
        }
        RunIdleTasks();
        if (betweenWaits) betweenWaits();
        if (release_) release_();
        // Block until input or the next idle tick; never spin.
        c.WaitInput(100);
    }
}

}  // namespace wyn
