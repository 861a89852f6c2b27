// The Snake screen saver: a snake of block characters crawling over a blank
// screen, turning at random and at the edges. Up and Down lengthen and shorten
// it, Right and Left slow it down and speed it up; any other key, a mouse
// button or a held shift key ends it.
#pragma once

#include <cstdint>
#include <vector>

#include "fm/shell/saver_io.h"

namespace wyn {

class SnakeSaver {
public:
    static constexpr int kMinLength = 10, kMaxLength = 250;
    static constexpr int kMinDelayMs = 5, kMaxDelayMs = 250, kStartDelayMs = 25;

    // snakeLength is SaverSnakeLength: the snake uses it with its two low bits cleared.
    SnakeSaver(SaverIo& io, int snakeLength);

    // Puts the head at a random place with a random direction.
    void Place();
    // One step: grow while shorter than the maximum, then move and draw.
    void Step();
    // A key (or mouse button) during the run; false when it ends the saver.
    bool Key(uint8_t code);

    struct Position {
        int col = 0, row = 0;  // 0: not on the screen yet
        bool operator==(const Position&) const = default;
    };
    Position Head() const { return head_; }
    int Direction() const { return direction_; }
    int Length() const { return length_; }
    int MaxLength() const { return maxLength_; }
    int DelayMs() const { return delayMs_; }
    // Segment i (1 = the head) of the current length.
    Position Segment(int i) const { return segments_[static_cast<size_t>(i)]; }
    // The two characters segment i is drawn with.
    static uint8_t SegmentChar(int i);
    // Moves the head to a given place and direction (for a caller that wants a known start).
    void PlaceAt(Position head, int direction);

private:
    void Move();
    void Put(Position p, uint8_t ch);

    SaverIo& io_;
    Position head_;
    int direction_ = 0;
    int delayMs_ = kStartDelayMs;
    int maxLength_;
    int length_ = 0;
    std::vector<Position> segments_;  // [1..length]; [0] unused
};

// The whole Snake saver over the screen as it is; the screen comes back afterwards.
void RunSnakeSaver(SaverIo& io, int snakeLength);

}  // namespace wyn
