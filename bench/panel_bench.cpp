// Reading and drawing a full panel: a directory of 1500 files (with a
// DESCRIPT.ION naming a fifth of them) read through the DOS layer, sorted by
// name, and both panels drawn on a headless 25-row screen. The directory is
// written once into the temporary directory.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/panels/panel_draw.h"
#include "fm/panels/panel_format.h"
#include "fm/panels/panel_reader.h"
#include "kit/input.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"

namespace {

constexpr int kFiles = 1500;

class Fixture {
public:
    Fixture() {
        char tmpl[] = "/tmp/wynpanelbench.XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        root_ = tmpl;
        std::filesystem::create_directories(root_ + "/BIG");
        std::string descriptions;
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "f%05d.%s", (i * 7919) % 100000, i % 3 ? "txt" : "dat");
            std::ofstream(root_ + "/BIG/" + name) << i;
            if (i % 5 == 0) descriptions += std::string(name) + " Description of file " + std::to_string(i) + "\r\n";
        }
        std::ofstream(root_ + "/BIG/descript.ion") << descriptions;
        dos = std::make_unique<wyn::Dos>(std::vector<wyn::Dos::Drive>{{'C', root_}}, root_);
        wyn::SetDefaultConfig(config);
        wyn::ApplyColours(config, colours);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::unique_ptr<wyn::Dos> dos;
    wyn::ConfigRecord config;
    wyn::ColourTable colours;
    wyn::ManualClock clock;
    wyn::HeadlessConsole console{25, &clock};
    wyn::Environment env;
    wyn::Host host{console, clock, env};
    wyn::Input input{host};
    wyn::Dialogs dialogs{input, colours};

private:
    std::string root_;
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

class NoContent final : public wyn::PanelContent {
public:
    bool DriveSpace(char, int64_t& total, int64_t& free) override {
        total = free = 0;
        return true;
    }
    int64_t FreeMemory() override { return 0; }
    std::optional<std::vector<std::string>> DirInfoLines(const std::string&, int) override { return std::nullopt; }
    std::optional<std::vector<std::string>> ZipLines(const std::string&, int, const std::function<bool()>&) override {
        return std::nullopt;
    }
    std::vector<std::string> TextLines(const std::string&, int, const std::function<bool()>&) override { return {}; }
};

void Read(Fixture& f, wyn::Panel& p) {
    p.path = "C:\\BIG\\";
    wyn::ReadOptions o;
    o.sortKey = 1;
    wyn::ReadDirectoryPanel(*f.dos, p, o);
}

void Draw(Fixture& f, wyn::Panel& a, wyn::Panel& b) {
    NoContent content;
    wyn::PanelScreen s{f.console.Video(), f.colours, f.config, f.dialogs, content, [] { return false; }};
    const int bottom = wyn::PanelWindowBottom(2, 25);
    wyn::SetPanelGeometry(a, b, bottom);
    wyn::DrawPanelWindow(s, a, b, bottom, wyn::kBarPlain);
}

void BM_ReadPanel1500(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        wyn::Panel p;
        Read(f, p);
        if (p.Count() != kFiles) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(p.entries.data());
    }
}
BENCHMARK(BM_ReadPanel1500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DrawPanels1500(benchmark::State& state) {
    Fixture& f = TheFixture();
    wyn::Panel left, right;
    left.isLeft = left.active = true;
    right.isLeft = false;
    Read(f, left);
    Read(f, right);
    right.mode = wyn::kPanelBrief;
    for (auto _ : state) Draw(f, left, right);
}
BENCHMARK(BM_DrawPanels1500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What a re-read costs the user: both panels read (the same 1500-entry folder) and drawn.
void BM_ReadAndDrawBoth1500(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        wyn::Panel left, right;
        left.isLeft = left.active = true;
        right.isLeft = false;
        Read(f, left);
        Read(f, right);
        Draw(f, left, right);
    }
}
BENCHMARK(BM_ReadAndDrawBoth1500)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
