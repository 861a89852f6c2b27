// Headless program hosts for the screen tests: scripted keys in, screen out.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/input.h"
#include "platform/headless_console.h"

namespace wyn::test {

// The parts every screen test starts from: a clock that moves only when waited on,
// a console of the given rows without a terminal, and the input loop over them.
struct HeadlessHost {
    explicit HeadlessHost(int rows = 25) : console(rows, &clock) {}
    ManualClock clock;
    HeadlessConsole console;
    Environment env;
    Host host{console, clock, env};
    Input input{host};
};

// The host with scripted keys in and the screen out, as the kit and dialog tests use it.
struct KitHost : HeadlessHost {
    using HeadlessHost::HeadlessHost;

    VideoModel& Video() { return console.Video(); }

    // Queues a key by its one-byte code, as the keyboard would send it.
    void Key(uint8_t code) {
        if (code < 128) console.PushKey(ScanCodeForChar(code), code);
        else console.PushKey(static_cast<uint8_t>(code - 128), 0);
    }
    void Keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) Key(c);
    }
    void Type(std::string_view text) { console.PushText(text); }

    std::vector<Cell> Snapshot() {
        std::vector<Cell> cells;
        for (int r = 1; r <= Video().Rows(); ++r)
            for (int c = 1; c <= 80; ++c) cells.push_back(Video().Get(c, r));
        return cells;
    }
    // Every cell different from its neighbours, so a misplaced restore shows.
    void FillPattern() {
        for (int r = 1; r <= Video().Rows(); ++r)
            for (int c = 1; c <= 80; ++c)
                Video().Put(c, r, static_cast<uint8_t>('A' + (c + r) % 26), static_cast<uint8_t>((c * 7 + r) & 0x7F));
    }

    // Once the scripted keys are used up, looks at the screen (once) and then
    // answers Esc to whatever is still waiting, so every open loop ends.
    std::vector<std::string> rowsSeen;
    std::vector<std::vector<Cell>> cellsSeen;
    void CaptureWhenIdle() {
        console.SetCloseWhenEmpty(false);
        input.AddIdleTask([this] {
            if (rowsSeen.empty()) {
                for (int r = 1; r <= Video().Rows(); ++r) rowsSeen.push_back(Video().RowText(r));
                cellsSeen.push_back(Snapshot());
            }
            console.PushKey(0x01, 27);
        });
    }
    Cell SeenAt(int col, int row) const { return cellsSeen.at(0).at(static_cast<size_t>((row - 1) * 80 + col - 1)); }
};

// A screen test whose steps run whenever the scripted keys are used up (the code under
// test waits for a key): each may look at the screen and push more; with no step left,
// Esc, so every open loop ends. The screen may start filled with a letter pattern, so
// a misplaced restore shows.
class StepsWhenIdle : public ::testing::Test, protected HeadlessHost {
protected:
    explicit StepsWhenIdle(bool patterned = true) {
        console.SetCloseWhenEmpty(false);
        input.AddIdleTask([this] {
            if (console.PendingInput()) return;
            if (next < steps.size()) {
                steps[next++]();
            } else {
                console.PushKey(0x01, 27);
            }
        });
        if (!patterned) return;
        VideoModel& v = console.Video();
        for (int r = 1; r <= v.Rows(); ++r)
            for (int c = 1; c <= v.Cols(); ++c) v.Put(c, r, static_cast<uint8_t>('a' + (r + c) % 26), 0x07);
    }
    void TearDown() override { EXPECT_EQ(next, steps.size()) << "a scripted step was never reached"; }

    std::vector<std::function<void()>> steps;
    size_t next = 0;
};

}  // namespace wyn::test
