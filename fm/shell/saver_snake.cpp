/*
 * Runs the Snake saver. SnakeSaver keeps the head, the direction, the length and a segment array.
 * RunSnakeSaver drives it over a blanked screen: it calls Step once per pass, waits DelayMs, and
 * hands each key to Key until a key ends the run. Place must come before the first Step, because
 * Move reads head_ and direction_. Each Move stores the head in segment 1 and shifts the others
 * down one place, so the last cell drops off the tail.
 */
#include "fm/shell/saver_snake.h"

#include <algorithm>

#include "kit/input.h"

namespace wyn {

namespace {
constexpr uint8_t kSnakeAttr = 0x01;
constexpr int kLastCol = 79;  // the head is two cells wide
// Directions: up, down, right, left, up-left, down-left, up-right, down-right.
constexpr int kDx[8] = {0, 0, 1, -1, -1, -1, 1, 1};
// Move adds the pair at index direction_ to the head, so up-left (4) moves column -1 and row -1.
constexpr int kDy[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
// Each step moves every segment's pattern on by one place, so a terminal is
// sent the screen only every fourth step (when the body looks the same and only
// the head and tail cells differ) unless the snake is slow enough that every
// step may be shown.
constexpr int kStepsPerFrame = 4;
constexpr int kShowEveryStepFromMs = 100;
}  // namespace

// Clearing the two low bits makes the maximum a multiple of four before clamping: 37 gives 36, 7
// gives 4 and then the minimum 10, and 300 gives 250. The vector has kMaxLength + 2 slots, so
// index kMaxLength is valid and [0] stays unused.
SnakeSaver::SnakeSaver(SaverIo& io, int snakeLength)
    : io_(io), maxLength_(std::clamp(snakeLength & ~3, kMinLength, kMaxLength)), segments_(kMaxLength + 2) {}

uint8_t SnakeSaver::SegmentChar(int i) {
    static constexpr uint8_t kChars[4] = {0xB0, 0xDB, 0xB2, 0xB1};
    return kChars[i % 4];
}

void SnakeSaver::Place() {
    const int rows = io_.Video().Rows();
    PlaceAt({io_.RandomIn(1, kLastCol), io_.RandomIn(1, rows - 1)}, io_.RandomIn(0, 7));
}

void SnakeSaver::PlaceAt(Position head, int direction) {
    head_ = head;
    direction_ = direction & 7;
}

void SnakeSaver::Put(Position p, uint8_t ch) {
    if (p.col == 0) return;
    io_.Video().Put(p.col, p.row, ch, kSnakeAttr);
    io_.Video().Put(p.col + 1, p.row, ch, kSnakeAttr);
}

void SnakeSaver::Move() {
    // A random turn happens only when a draw in 0..98 equals the clock's hundredths, about one
    // step in a hundred.
    if (io_.RandomIn(0, 98) == io_.Hundredths()) direction_ = io_.RandomIn(0, 7);
    const int rows = io_.Video().Rows();
    bool turn = false;
    const int col = head_.col + kDx[direction_], row = head_.row + kDy[direction_];
    // Each axis is checked on its own. A move past an edge keeps that coordinate, still moves
    // along the other axis, and picks a new direction for the next step.
    if (col >= 1 && col <= kLastCol) head_.col = col;
    else turn = true;
    if (row >= 1 && row <= rows) head_.row = row;
    else turn = true;
    if (turn) direction_ = io_.RandomIn(0, 7);

    Put(head_, 0xDB);
    // Blanks the cell that is about to fall off the tail, before the array shifts down.
    Put(segments_[static_cast<size_t>(length_)], ' ');
    for (int i = length_; i > 1; --i) segments_[static_cast<size_t>(i)] = segments_[static_cast<size_t>(i - 1)];
    segments_[1] = head_;
    for (int i = 1; i <= length_; ++i) Put(segments_[static_cast<size_t>(i)], SegmentChar(i));
}

void SnakeSaver::Step() {
    if (length_ < maxLength_) {
        ++length_;
        // The new last slot starts with column 0, so Put skips the tail erase in this step's Move
        // and the snake simply grows by one.
        segments_[static_cast<size_t>(length_)] = {};
    }
    Move();
}

bool SnakeSaver::Key(uint8_t code) {
    switch (code) {
        case key::kUp:
            maxLength_ = std::min(maxLength_ + 1, kMaxLength);
            return true;
        case key::kDown:
            if (maxLength_ > kMinLength) {
                // Shortening erases the current tail cell at once instead of waiting for Move. Up
                // only raises the maximum, and Step then grows the snake one segment per step.
                if (length_ > 0) {
                    Put(segments_[static_cast<size_t>(length_)], ' ');
                    segments_[static_cast<size_t>(length_)] = {};
                    --length_;
                }
                --maxLength_;
            }
            return true;
        case key::kRight:
            delayMs_ = std::min(delayMs_ + 1, kMaxDelayMs);
            return true;
        case key::kLeft:
            delayMs_ = std::max(delayMs_ - 1, kMinDelayMs);
            return true;
        default:
            return false;
    }
}

void RunSnakeSaver(SaverIo& io, int snakeLength) {
    SaverBlanking blanking(io);
    VideoModel& v = io.Video();
    Window screen = BlankScreenWindow(v, kSnakeAttr);
    SnakeSaver snake(io, snakeLength);
    snake.Place();
    // Waiting here stops a modifier that is already held when the run begins from ending it on the
    // first pass. The wait after the loop lets the modifier that ended it be released before
    // returning.
    io.WaitModifiersReleased();
    for (long step = 1;; ++step) {
        snake.Step();
        const bool show = step % kStepsPerFrame == 0 || snake.DelayMs() >= kShowEveryStepFromMs;
        io.Wait(snake.DelayMs(), show);
        // Up, Down, Right and Left adjust the snake and the loop goes on. Any other key or button
        // ends it, and a held modifier ends it only when no input is waiting.
        if (io.InputWaiting()) {
            if (!snake.Key(io.ReadInput())) break;
        } else if (io.ModifierHeld()) {
            break;
        }
    }
    io.WaitModifiersReleased();
}

}  // namespace wyn
