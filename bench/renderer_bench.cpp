// Bytes the terminal renderer sends for typical screen changes. The figures
// that matter are the counters (bytes per frame), not the times.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/term/terminal_renderer.h"

namespace wyn {
namespace {

constexpr uint8_t kPanel = 0x1B, kHighlight = 0x30, kBar = 0x30, kFrame = 0x1F;

// Two file panels as the file manager draws them: double frames, names,
// sizes and dates, a function-key bar at the bottom.
void DrawPanels(VideoModel& v) {
    const int rows = v.Rows();
    v.Fill(1, 1, 80, rows, ' ', kPanel);
    for (int side = 0; side < 2; ++side) {
        const int left = side * 40 + 1, right = left + 39;
        v.Fill(left, 1, right, 1, 0xCD, kFrame);
        v.Fill(left, rows - 2, right, rows - 2, 0xCD, kFrame);
        v.Fill(left, 1, left, rows - 2, 0xBA, kFrame);
        v.Fill(right, 1, right, rows - 2, 0xBA, kFrame);
        v.Put(left, 1, 0xC9, kFrame);
        v.Put(right, 1, 0xBB, kFrame);
        v.Put(left, rows - 2, 0xC8, kFrame);
        v.Put(right, rows - 2, 0xBC, kFrame);
        for (int r = 3; r < rows - 3; ++r) {
            char line[40];
            std::snprintf(line, sizeof line, "file%04d txt %9d 03-12-94", r * 7 + side, r * 1234);
            v.WriteText(left + 1, r, line, kPanel);
        }
    }
    v.Fill(1, rows, 80, rows, ' ', kBar);
    v.WriteText(1, rows, "1Help 2Menu 3View 4Edit 5Copy 6Move 7Mkdir 8Delete 9PullDn 10Quit", kBar);
    v.SetCursor(3, rows - 1);
}

// A highlight bar, the full screen width, moving down one line per frame.
void BM_MoveHighlightLine(benchmark::State& state) {
    VideoModel v(25);
    MousePointer pointer;
    TerminalRenderer r;
    for (int row = 1; row <= 25; ++row) {
        char line[81];
        std::snprintf(line, sizeof line, "%-12s %9d  03-12-94  12:%02dp  some description of the file %d", "README.TXT",
                      row * 4711, row, row);
        v.WriteText(1, row, line, 0x07);
    }
    r.Render(v, pointer);
    int row = 1;
    size_t bytes = 0, frames = 0, most = 0;
    std::string out;
    for (auto _ : state) {
        v.FillAttr(1, row, 80, row, 0x07);
        row = row % 25 + 1;
        v.FillAttr(1, row, 80, row, 0x70);
        out.clear();
        r.Render(v, pointer, out);
        bytes += out.size();
        most = std::max(most, out.size());
        ++frames;
    }
    state.counters["bytes_per_move"] = static_cast<double>(bytes) / static_cast<double>(frames);
    state.counters["max_bytes_per_move"] = static_cast<double>(most);
}
BENCHMARK(BM_MoveHighlightLine);

// The panel cursor bar (38 columns) moving down a file panel.
void BM_MovePanelHighlight(benchmark::State& state) {
    VideoModel v(25);
    MousePointer pointer;
    TerminalRenderer r;
    DrawPanels(v);
    r.Render(v, pointer);
    int row = 3;
    size_t bytes = 0, frames = 0, most = 0;
    std::string out;
    for (auto _ : state) {
        v.FillAttr(2, row, 39, row, kPanel);
        row = row >= 21 ? 3 : row + 1;
        v.FillAttr(2, row, 39, row, kHighlight);
        out.clear();
        r.Render(v, pointer, out);
        bytes += out.size();
        most = std::max(most, out.size());
        ++frames;
    }
    state.counters["bytes_per_move"] = static_cast<double>(bytes) / static_cast<double>(frames);
    state.counters["max_bytes_per_move"] = static_cast<double>(most);
}
BENCHMARK(BM_MovePanelHighlight);

void FullRepaint(benchmark::State& state, VideoModel& v) {
    MousePointer pointer;
    TerminalRenderer r;
    std::string out;
    for (auto _ : state) {
        r.Invalidate();
        out.clear();
        r.Render(v, pointer, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}

void BM_FullRepaintPanels(benchmark::State& state) {
    VideoModel v(25);
    DrawPanels(v);
    FullRepaint(state, v);
}
BENCHMARK(BM_FullRepaintPanels);

// Every cell a different colour and a non-ASCII glyph: the worst a screen can be.
void BM_FullRepaintWorstCase(benchmark::State& state) {
    VideoModel v(25);
    std::mt19937 rng(1);
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col)
            v.Put(col, row, static_cast<uint8_t>(0x80 | (rng() & 0x7F)), static_cast<uint8_t>(rng() & 0xFF));
    FullRepaint(state, v);
}
BENCHMARK(BM_FullRepaintWorstCase);

}  // namespace
}  // namespace wyn
