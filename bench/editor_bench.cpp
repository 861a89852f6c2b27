// The text editor on large files and on the terminal. Set WYN_EDIT_BENCH_FILE to a
// large LF text (bench/editor_bench.sh makes a 10 MB one); the keystroke counter
// needs no file. The figures that matter: load + go to end against `wc -l` of the
// same file, save against `cp` of it (the script compares), and the bytes one
// keystroke sends to the terminal.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "kit/editor/editor.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "platform/term/terminal_renderer.h"

namespace wyn {
namespace {

constexpr int kStop = 35;

struct Rig {
    ManualClock clock;
    HeadlessConsole console{25, &clock};
    Environment env;
    Host host{console, clock, env};
    Input input{host};
    Editor editor{input};
    Rig() {
        editor.Start(1, 2, 80, 24);
        editor.AddCommand(kStop, {key::kF2, 0}, {});
    }
    void Keys(std::initializer_list<uint8_t> codes) {
        for (uint8_t c : codes) {
            if (c >= 128) console.PushKey(static_cast<uint8_t>(c - 128), 0);
            else console.PushKey(ScanCodeForChar(c), c);
        }
        console.PushKey(key::kF2 - 128, 0);
        editor.Run();
    }
};

// The folder and name of the benchmark file, as a drive and a DOS name.
bool BenchFile(std::string& dir, std::string& name) {
    const char* f = std::getenv("WYN_EDIT_BENCH_FILE");
    if (!f) return false;
    const std::string path(f);
    const size_t slash = path.rfind('/');
    dir = slash == std::string::npos ? "." : path.substr(0, slash);
    name = path.substr(slash + 1);
    return true;
}

void BM_LoadAndGoToEnd(benchmark::State& state) {
    std::string dir, name;
    if (!BenchFile(dir, name)) {
        state.SkipWithError("WYN_EDIT_BENCH_FILE is not set");
        return;
    }
    Dos dos({{'C', dir}}, dir);
    for (auto _ : state) {
        Rig rig;
        if (rig.editor.Load(dos, name) != kEditLoaded) {
            state.SkipWithError("load failed");
            return;
        }
        rig.Keys({key::kCtrlPgDn});
        benchmark::DoNotOptimize(rig.editor.Line());
    }
}
BENCHMARK(BM_LoadAndGoToEnd)->Unit(benchmark::kMillisecond);

void BM_SaveAfterOneChangeAtTheTop(benchmark::State& state) {
    std::string dir, name;
    if (!BenchFile(dir, name)) {
        state.SkipWithError("WYN_EDIT_BENCH_FILE is not set");
        return;
    }
    Dos dos({{'C', dir}}, dir);
    Rig rig;
    if (rig.editor.Load(dos, name) != kEditLoaded) {
        state.SkipWithError("load failed");
        return;
    }
    bool typed = false;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Keys({static_cast<uint8_t>(typed ? key::kDel : 'x')});
        typed = !typed;
        state.ResumeTiming();
        if (rig.editor.Save(dos, name) != kDosOk) {
            state.SkipWithError("save failed");
            return;
        }
    }
}
BENCHMARK(BM_SaveAfterOneChangeAtTheTop)->Unit(benchmark::kMillisecond);

// One character typed in the middle of a full screen of text: what the terminal gets.
void BM_KeystrokeBytes(benchmark::State& state) {
    Rig rig;
    std::string text;
    for (int i = 0; i < 200; ++i) {
        std::string line = "Line " + std::to_string(i) + " of a text that fills the screen with words, ";
        while (line.size() < 76) line += "abc ";
        text += line + "\r\n";
    }
    rig.editor.SetText(text);
    std::initializer_list<uint8_t> toMiddle = {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown,
                                               key::kDown, key::kDown, key::kDown, key::kDown, key::kDown};
    rig.Keys(toMiddle);
    for (int i = 0; i < 38; ++i) rig.Keys({key::kRight});
    TerminalRenderer renderer;
    MousePointer pointer;
    std::string out;
    renderer.Render(rig.console.Video(), pointer, out);
    size_t bytes = 0, most = 0, keys = 0;
    bool typed = false;
    for (auto _ : state) {
        rig.Keys({static_cast<uint8_t>(typed ? key::kBackspace : 'x')});
        typed = !typed;
        out.clear();
        renderer.Render(rig.console.Video(), pointer, out);
        bytes += out.size();
        most = std::max(most, out.size());
        ++keys;
    }
    state.counters["bytes_per_key"] = static_cast<double>(bytes) / static_cast<double>(keys);
    state.counters["most_bytes"] = static_cast<double>(most);
}
BENCHMARK(BM_KeystrokeBytes);

}  // namespace
}  // namespace wyn
