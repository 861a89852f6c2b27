/*
 * A screen saver that lets random cells of the current screen fall down their column, one row at a
 * time, until the whole screen is blank, and then hands over to the Snake. A held modifier or any
 * input stops it, and it waits for the modifiers to be released both on entry and on exit.
 */
#include "fm/shell/saver_falling_stone.h"

#include "fm/shell/saver_snake.h"

namespace wyn {

namespace {

constexpr int kStepDelayMs = 30;

bool IsEmptyCell(const Cell& c) { return c.ch == ' ' || c.ch == 0; }

bool ScreenEmpty(const VideoModel& v) {
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= VideoModel::kCols; ++c)
            if (!IsEmptyCell(v.Get(c, r))) return false;
    return true;
}

// One stone: taken from its cell and dropped to the last row, where it is gone.
// Returns whether a modifier was held on the way.
bool DropOne(SaverIo& io) {
    VideoModel& v = io.Video();
    // Any cell can be picked; a blank one falls as a blank.
    const int col = io.RandomIn(1, VideoModel::kCols), row = io.RandomIn(1, v.Rows());
    const Cell stone = v.Get(col, row);
    v.Put(col, row, ' ', 0x07);
    bool modifier = false;
    // Each step draws the stone over the cell below it and then puts that cell back, so the stone
    // leaves no trace, and after the last row it is gone.
    for (int r = row; r <= v.Rows(); ++r) {
        const Cell under = v.Get(col, r);
        v.Put(col, r, stone);
        // Once input is waiting, the rest of the fall runs without delay, so the saver stops at
        // once.
        if (!io.InputWaiting()) io.Wait(kStepDelayMs, true);
        v.Put(col, r, under);
        modifier = modifier || io.ModifierHeld();
    }
    return modifier;
}

}  // namespace

void RunFallingStoneSaver(SaverIo& io, int snakeLength) {
    SaverBlanking blanking(io);
    VideoModel& v = io.Video();
    Window saved = KeepScreenWindow(v);
    // Modifiers still held from starting the saver would otherwise end it at once.
    io.WaitModifiersReleased();
    for (;;) {
        if (DropOne(io)) break;
        if (ScreenEmpty(v)) {
            RunSnakeSaver(io, snakeLength);
            break;
        }
        io.Wait(kStepDelayMs, true);
        if (io.InputWaiting()) {
            // The input that ends the saver is used up here, so it does not reach the program
            // afterwards.
            io.ReadInput();
            break;
        }
        if (io.ModifierHeld()) break;
    }
    io.WaitModifiersReleased();
}

}  // namespace wyn
