// Viewing a ZIP archive of 50,000 members: the archive viewer opened on it,
// its list built, the first page shown, End pressed and the viewer left,
// against "unzip -Z1 F | tail -1" (list every name, show the last) on the same
// file. Goal: at most 1.5 times the reference.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fm/view/archive_viewer.h"
#include "kit/input.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"
#include "zip_50k.h"

namespace {

class NoDialogs final : public wyn::ViewerDialogs {
public:
    std::string ReadField(int, int, int) override { return {}; }
    void ShowMessage(std::string_view) override {}
    void ShowHelp(int) override {}
};

void BM_ViewArchive50k(benchmark::State& state) {
    const std::string& path = wyn::bench::ArchivePath();
    const std::string dir = std::filesystem::path(path).parent_path().string();
    const std::string name = std::filesystem::path(path).filename().string();
    wyn::ManualClock clock;
    wyn::HeadlessConsole console(25, &clock);
    wyn::Environment env;
    wyn::Host host{console, clock, env};
    wyn::Input input{host};
    NoDialogs dialogs;
    wyn::ViewerSettings settings;
    wyn::ViewerContext ctx{input, dialogs, settings, 0x1F};
    wyn::Dos dos({{'C', dir}}, dir);
    for (auto _ : state) {
        console.PushKey(0x4F, 0);  // End
        console.PushKey(0x01, 27);  // Esc
        wyn::ViewArchive(ctx, dos, "C:\\" + name);
    }
    // The viewer clears the screen as it leaves; what it listed is checked by its tests.
    state.counters["members"] = wyn::bench::kMembers;
}
BENCHMARK(BM_ViewArchive50k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnzipZ1Tail50k(benchmark::State& state) {
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    const std::string command = "unzip -Z1 '" + wyn::bench::ArchivePath() + "' | tail -1 >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    }
}
BENCHMARK(BM_UnzipZ1Tail50k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
