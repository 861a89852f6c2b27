// Reading and drawing a full panel. A directory of 1500 files (with a
// DESCRIPT.ION naming a fifth of them) read through the DOS layer, sorted by
// name, and both panels drawn on a headless 25-row screen; and the same work in
// a directory of 100,000 files, where the panel holds every entry:
//   ReadPanel/N      the directory read and sorted by name into a panel (a fresh
//                    DOS layer each time: nothing known about the directory);
//   Resort/N/key     the re-read a sort change makes, by each key (1 name,
//                    2 extension, 3 date & time, 4 size), with the DOS layer's
//                    names known as they are after the first read;
//   SortOnly/N/key   the sort engine alone over the N entries already read;
//   Key/N/k          one key as the main loop handles it, the Info panel on
//                    the other side: k 0 Down (the list scrolls a line at the
//                    bottom), 1 PgDn, 2 End/Home in turn, 3 Ins (selects,
//                    moves down and redraws both panels, totals included).
// The goal for Key is a cost independent of N (100,000 within 1.2x of 1,500).
// The Long names mode in a directory of 100,000 long names (blanks, letters of
// both cases, a fifth of them beyond the code page), against the default mode
// in the same directory:
//   FirstScreen/mode  a fresh DOS layer, the directory read, sorted by name
//                     and both panels drawn (mode 0 default, 1 Long names);
//   NamesKey/mode/k   one key as in Key, in either mode.
// The goal: the Long names mode within 10% of the default mode.
// The directories are written once into the temporary directory.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/ui/dialogs.h"
#include "fm/panels/panel_content.h"
#include "fm/panels/panel_draw.h"
#include "fm/panels/panel_format.h"
#include "fm/operation_support/panel_ops.h"
#include "fm/panels/panel_reader.h"
#include "fm/panels/sort_engine.h"
#include "fm/panels/sort_keys.h"
#include "kit/input.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"

namespace {

constexpr int kFiles = 1500;
constexpr int kSmall = 1500, kHuge = 100000;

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
        // Sizes and times differ from the name order, so every key has work to do.
        for (int n : {kSmall, kHuge}) {
            const std::string dir = root_ + "/N" + std::to_string(n);
            std::filesystem::create_directories(dir);
            for (int i = 0; i < n; ++i) {
                char name[32];
                const int k = static_cast<int>((int64_t{i} * 7919) % n);
                std::snprintf(name, sizeof name, "f%06d.%s", k, k % 3 ? "txt" : "dat");
                const int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const std::string body(static_cast<size_t>(i % 97), 'x');
                if (fd < 0 || write(fd, body.data(), body.size()) != static_cast<ssize_t>(body.size())) std::abort();
                const struct timespec times[2] = {{1600000000 + (k * 37) % 100000, 0}, {1600000000 + (k * 37) % 100000, 0}};
                futimens(fd, times);
                close(fd);
            }
        }
        {
            const std::string dir = root_ + "/LONG";
            std::filesystem::create_directories(dir);
            static const char* const kWords[] = {"Quarterly Report", "meeting notes", "Photo from holiday",
                                                 "\u00c6r\u00f8 draft", "\u65e5\u672c\u8a9e\u306e\u30e1\u30e2"};
            for (int i = 0; i < kHuge; ++i) {
                const int k = static_cast<int>((int64_t{i} * 7919) % kHuge);
                const std::string name = std::string(kWords[k % 5]) + " " + std::to_string(k) + (k % 3 ? ".txt" : ".data");
                const int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0) std::abort();
                close(fd);
            }
        }
        // A user's directory has usually not changed in the last moments: let the clock
        // move on so the directories count as settled and their names are kept.
        std::this_thread::sleep_for(std::chrono::seconds(3));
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

    const std::string& Root() const { return root_; }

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
    std::optional<std::vector<std::string>> DirInfoLines(const std::string&, int, const std::function<bool()>&) override {
        return std::nullopt;
    }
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

std::string SizedDir(int n) { return "C:\\N" + std::to_string(n) + "\\"; }

void ReadSized(const wyn::Dos& dos, wyn::Panel& p, int n, uint8_t key) {
    p.path = SizedDir(n);
    wyn::ReadOptions o;
    o.sortKey = key;
    wyn::ReadDirectoryPanel(dos, p, o);
}

void BM_ReadPanel(benchmark::State& state) {
    Fixture& f = TheFixture();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        wyn::Dos dos(std::vector<wyn::Dos::Drive>{{'C', f.Root()}}, f.Root());
        wyn::Panel p;
        ReadSized(dos, p, n, wyn::kSortName);
        if (p.Count() != n + 1) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(p.entries.data());
    }
}
BENCHMARK(BM_ReadPanel)->Arg(kSmall)->Arg(kHuge)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Resort(benchmark::State& state) {
    Fixture& f = TheFixture();
    const int n = static_cast<int>(state.range(0));
    const auto key = static_cast<uint8_t>(state.range(1));
    wyn::Panel p;
    ReadSized(*f.dos, p, n, wyn::kSortName);  // the names are known, as after the first screen
    for (auto _ : state) {
        ReadSized(*f.dos, p, n, key);
        if (p.Count() != n + 1) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_Resort)->ArgsProduct({{kHuge}, {1, 2, 3, 4}})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SortOnly(benchmark::State& state) {
    Fixture& f = TheFixture();
    const int n = static_cast<int>(state.range(0));
    const auto key = static_cast<uint8_t>(state.range(1));
    wyn::Panel p;
    ReadSized(*f.dos, p, n, wyn::kSortUnsorted);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<wyn::FileEntry> copy = p.entries;
        state.ResumeTiming();
        wyn::SortEngine<wyn::FileEntry> sorter(wyn::kMaxPanelEntries, 27, [key](const wyn::FileEntry& a, const wyn::FileEntry& b) {
            return wyn::EntryLess(key, a, b);
        });
        for (wyn::FileEntry& e : copy) sorter.Release(std::move(e));
        std::vector<wyn::FileEntry> out;
        sorter.Finish(out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SortOnly)->ArgsProduct({{kHuge}, {1, 2, 3, 4}})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One key as the main loop runs it, with an Info panel showing the list's totals.
void BM_Key(benchmark::State& state) {
    Fixture& f = TheFixture();
    const int n = static_cast<int>(state.range(0));
    const int which = static_cast<int>(state.range(1));
    wyn::Panel a, info;
    a.isLeft = a.active = true;
    info.isLeft = false;
    info.mode = wyn::kPanelInfo;
    ReadSized(*f.dos, a, n, wyn::kSortName);
    info.path = a.path;
    NoContent content;
    wyn::PanelScreen s{f.console.Video(), f.colours, f.config, f.dialogs, content, [] { return false; }};
    const int bottom = wyn::PanelWindowBottom(2, 25);
    wyn::SetPanelGeometry(a, info, bottom);
    wyn::DrawPanelWindow(s, a, info, bottom, wyn::kBarPlain);
    wyn::ConfigRecord config = f.config;
    config.AllowFileToggling = config.ToggleMovesDown = 1;
    // The cursor starts on the last line of the first screen, so Down scrolls each time.
    a.cursor = a.VisibleLines();
    bool atEnd = false;
    for (auto _ : state) {
        if (which == 3) {
            if (wyn::ToggleSelection(a, config).refresh != wyn::kRefreshNothing)
                wyn::DrawPanelWindow(s, a, info, bottom, wyn::kBarPlain);
        } else {
            wyn::HideCursorLine(s, a);
            const int top = a.topIndex;
            wyn::CursorMove move = which == 0 ? wyn::CursorMove::Down : which == 1 ? wyn::CursorMove::PageDown
                                   : atEnd    ? wyn::CursorMove::Home
                                              : wyn::CursorMove::End;
            atEnd = !atEnd;
            wyn::MoveCursor(a, move);
            if (a.topIndex != top) wyn::DrawPanel(s, a, info);
            wyn::ShowCursorLine(s, a, &info, &a);
        }
        // At the end of the list start again from the top, outside the timing.
        if (a.cursor >= a.Count()) {
            state.PauseTiming();
            a.topIndex = 1;
            a.cursor = a.VisibleLines();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Key)->ArgsProduct({{kSmall, kHuge}, {0, 1, 2, 3}})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The first screen of the directory of long names: read with a fresh DOS layer,
// sorted and drawn, in the default mode (0) or the Long names mode (1).
void BM_FirstScreen(benchmark::State& state) {
    Fixture& f = TheFixture();
    const bool longNames = state.range(0) != 0;
    for (auto _ : state) {
        wyn::Dos dos(std::vector<wyn::Dos::Drive>{{'C', f.Root()}}, f.Root());
        wyn::Panel a, info;
        a.isLeft = a.active = true;
        a.longNames = info.longNames = longNames;
        info.isLeft = false;
        info.mode = wyn::kPanelInfo;
        a.path = info.path = "C:\\LONG\\";
        wyn::ReadOptions o;
        o.sortKey = wyn::kSortName;
        o.hostNames = longNames;
        wyn::ReadDirectoryPanel(dos, a, o);
        if (a.Count() != kHuge + 1) state.SkipWithError("wrong count");
        Draw(f, a, info);
        benchmark::DoNotOptimize(f.console.Video().Get(3, 4));
    }
}
BENCHMARK(BM_FirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Keys in the directory of long names, as Key runs them, in either mode.
void BM_NamesKey(benchmark::State& state) {
    Fixture& f = TheFixture();
    const bool longNames = state.range(0) != 0;
    const int which = static_cast<int>(state.range(1));
    wyn::Panel a, info;
    a.isLeft = a.active = true;
    a.longNames = info.longNames = longNames;
    info.isLeft = false;
    info.mode = wyn::kPanelInfo;
    a.path = info.path = "C:\\LONG\\";
    wyn::ReadOptions o;
    o.sortKey = wyn::kSortName;
    o.hostNames = longNames;
    wyn::ReadDirectoryPanel(*f.dos, a, o);
    // The program's own content: the default mode looks up the real name of an
    // alias under the cursor through the DOS layer, as it shows it.
    wyn::DosPanelContent content{*f.dos, [] { return int64_t{0}; }};
    wyn::PanelScreen s{f.console.Video(), f.colours, f.config, f.dialogs, content, [] { return false; }};
    const int bottom = wyn::PanelWindowBottom(2, 25);
    wyn::SetPanelGeometry(a, info, bottom);
    wyn::DrawPanelWindow(s, a, info, bottom, wyn::kBarPlain);
    a.cursor = a.VisibleLines();
    for (auto _ : state) {
        wyn::HideCursorLine(s, a);
        const int top = a.topIndex;
        wyn::MoveCursor(a, which == 0 ? wyn::CursorMove::Down : wyn::CursorMove::PageDown);
        if (a.topIndex != top) wyn::DrawPanel(s, a, info);
        wyn::ShowCursorLine(s, a, &info, &a);
        if (a.cursor >= a.Count()) {
            state.PauseTiming();
            a.topIndex = 1;
            a.cursor = a.VisibleLines();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_NamesKey)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
