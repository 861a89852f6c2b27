// The DOS name layer at scale: first screen, re-read and per-key work in real
// directories of 1,000 to 20,000 files, side by side with `ls -l DIR >/dev/null`
// on the same directories. Long names all share the prefix "longfilename_" (so
// every one of them needs an alias from the same stem); short names are valid
// 8.3 names. The directories are written once per run into the temporary
// directory and left alone long enough to count as unchanged before timing.
//
// First screen: a fresh DOS layer (nothing known about any directory), the
//   directory read into the left panel, the whole window drawn with the Info
//   panel on the right (its DIRINFO look-up included).
// Re-read: the same with the DOS layer of the previous iteration kept.
// Down/QuickView: the cursor moves one line and the QuickView panel on the
//   other side shows the file under it (ZIP check, then its first lines).
// Ins/Info: the entry under the cursor is selected, the cursor moves down and
//   the Info panel on the other side is drawn again.
// F3: the viewer's opening of the 1-byte file under the cursor (open, index,
//   first screen of lines).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/config/colour_table.h"
#include "common/config/config_record.h"
#include "common/dos_line_source.h"
#include "common/ui/dialogs.h"
#include "fm/panels/panel_content.h"
#include "fm/panels/panel_draw.h"
#include "fm/panels/panel_format.h"
#include "fm/panels/panel_reader.h"
#include "kit/input.h"
#include "platform/dos/dos.h"
#include "platform/headless_console.h"

extern char** environ;

namespace {

struct DirSpec {
    const char* dosName;  // below C:\ (valid 8.3, so it needs no alias itself)
    int files;
    bool longNames;
};

// Indexes used as benchmark arguments.
constexpr DirSpec kDirs[] = {
    {"L1000", 1000, true},    {"L2000", 2000, true},     {"L4000", 4000, true},   {"L8000", 8000, true},
    {"L20000", 20000, true},  {"S1500", 1500, false},    {"S8000", 8000, false},  {"S20000", 20000, false},
};
enum DirIndex { kL1000, kL2000, kL4000, kL8000, kL20000, kS1500, kS8000, kS20000 };

std::string FileName(const DirSpec& d, int i) {
    char name[40];
    if (d.longNames) std::snprintf(name, sizeof name, "longfilename_%05d.txt", i);
    else std::snprintf(name, sizeof name, "f%05d.txt", i);
    return name;
}

class Fixture {
public:
    Fixture() {
        char tmpl[] = "/tmp/wyndosbench.XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        root_ = tmpl;
        for (const DirSpec& d : kDirs) {
            const std::string dir = root_ + "/" + d.dosName;
            std::filesystem::create_directories(dir);
            for (int i = 0; i < d.files; ++i) {
                const int fd = open((dir + "/" + FileName(d, i)).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || write(fd, "x", 1) != 1) std::abort();
                close(fd);
            }
        }
        // A user's directory has usually not changed in the last moments; give the
        // file system's clock time to move on so the directories count as settled.
        std::this_thread::sleep_for(std::chrono::seconds(4));
        wyn::SetDefaultConfig(config);
        wyn::ApplyColours(config, colours);
    }
    ~Fixture() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::unique_ptr<wyn::Dos> NewDos() const {
        return std::make_unique<wyn::Dos>(std::vector<wyn::Dos::Drive>{{'C', root_}}, root_);
    }
    std::string HostDir(int index) const { return root_ + "/" + kDirs[index].dosName; }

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

// The two panels of a window: a file list on the left, `otherMode` on the right.
struct Window {
    wyn::Panel left, right;
    Window(int index, uint8_t otherMode) {
        left.isLeft = left.active = true;
        left.path = std::string("C:\\") + kDirs[index].dosName + "\\";
        right.isLeft = false;
        right.mode = otherMode;
        right.path = left.path;
    }
};

void ReadAndDraw(Fixture& f, const wyn::Dos& dos, Window& w) {
    wyn::ReadOptions o;
    o.sortKey = 1;
    wyn::ReadDirectoryPanel(dos, w.left, o);
    wyn::DosPanelContent content(dos, [] { return int64_t{0}; });
    wyn::PanelScreen s{f.console.Video(), f.colours, f.config, f.dialogs, content, [] { return false; }};
    const int bottom = wyn::PanelWindowBottom(2, 25);
    wyn::SetPanelGeometry(w.left, w.right, bottom);
    wyn::DrawPanelWindow(s, w.left, w.right, bottom, wyn::kBarPlain);
}

void Label(benchmark::State& state) {
    const DirSpec& d = kDirs[state.range(0)];
    state.SetLabel(std::string(d.dosName) + ": " + std::to_string(d.files) + (d.longNames ? " long" : " short"));
}

void BM_FirstScreen(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state) {
        const auto dos = f.NewDos();
        Window w(static_cast<int>(state.range(0)), wyn::kPanelInfo);
        ReadAndDraw(f, *dos, w);
        if (w.left.entries.empty()) state.SkipWithError("empty panel");
    }
    Label(state);
}

void BM_Reread(benchmark::State& state) {
    Fixture& f = TheFixture();
    const auto dos = f.NewDos();
    for (auto _ : state) {
        Window w(static_cast<int>(state.range(0)), wyn::kPanelInfo);
        ReadAndDraw(f, *dos, w);
    }
    Label(state);
}

// The reference: the same directory listed by ls -l into /dev/null. Its own processor
// time (user + system, from wait4) is counted as "ls_cpu_ms": on a busy machine that is
// the figure to set beside the CPU column of the other benchmarks.
void BM_LsL(benchmark::State& state) {
    Fixture& f = TheFixture();
    const std::string dir = f.HostDir(static_cast<int>(state.range(0)));
    double childCpuMs = 0;
    for (auto _ : state) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>("ls"), const_cast<char*>("-l"), const_cast<char*>(dir.c_str()), nullptr};
        pid_t pid;
        if (posix_spawnp(&pid, "ls", &actions, nullptr, argv, environ) != 0) state.SkipWithError("no ls");
        int status = 0;
        struct rusage usage {};
        wait4(pid, &status, 0, &usage);
        posix_spawn_file_actions_destroy(&actions);
        auto ms = [](const struct timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
        childCpuMs += ms(usage.ru_utime) + ms(usage.ru_stime);
    }
    state.counters["ls_cpu_ms"] = benchmark::Counter(childCpuMs, benchmark::Counter::kAvgIterations);
    Label(state);
}

// Per-key work after the first screen, with the panel on the other side in `otherMode`.
template <typename Key>
void PerKey(benchmark::State& state, uint8_t otherMode, Key key) {
    Fixture& f = TheFixture();
    const auto dos = f.NewDos();
    Window w(static_cast<int>(state.range(0)), otherMode);
    ReadAndDraw(f, *dos, w);
    wyn::DosPanelContent content(*dos, [] { return int64_t{0}; });
    wyn::PanelScreen s{f.console.Video(), f.colours, f.config, f.dialogs, content, [] { return false; }};
    // Entry 1 is "..": the keys go over the files after it.
    w.left.cursor = 2;
    for (auto _ : state) {
        if (w.left.cursor >= w.left.Count()) {
            w.left.cursor = 2;
            w.left.topIndex = 1;
        }
        key(*dos, s, w);
        wyn::SetPanelGeometry(w.left, w.right, wyn::PanelWindowBottom(2, 25));
    }
    Label(state);
}

void BM_DownWithQuickView(benchmark::State& state) {
    PerKey(state, wyn::kPanelQuickView, [](const wyn::Dos&, wyn::PanelScreen& s, Window& w) {
        wyn::HideCursorLine(s, w.left);
        ++w.left.cursor;
        wyn::ShowCursorLine(s, w.left, &w.right, &w.left);
    });
}

void BM_InsWithInfo(benchmark::State& state) {
    PerKey(state, wyn::kPanelInfo, [](const wyn::Dos&, wyn::PanelScreen& s, Window& w) {
        wyn::FileEntry* e = w.left.Current();
        e->selected = !e->selected;
        w.left.selectedCount += e->selected ? 1 : -1;
        wyn::HideCursorLine(s, w.left);
        ++w.left.cursor;
        wyn::ShowCursorLine(s, w.left, nullptr, nullptr);
        wyn::DrawPanel(s, w.right, w.left);
    });
}

void BM_F3SmallFile(benchmark::State& state) {
    PerKey(state, wyn::kPanelInfo, [&state](const wyn::Dos& dos, wyn::PanelScreen&, Window& w) {
        const auto file = wyn::OpenLineFile(dos, w.left.path + w.left.Current()->name);
        if (!file || (file->Error() != wyn::kLineOk && file->Error() != wyn::kLineEof))
            return state.SkipWithError("cannot view");
        file->ClearError();
        for (int i = 0; i < 23 && file->ReadLine() == 0; ++i) benchmark::DoNotOptimize(file->CurrentLine().data());
        ++w.left.cursor;
    });
}

void ListingArgs(benchmark::internal::Benchmark* b) {
    for (int i : {kL1000, kL4000, kL8000, kS8000, kL20000, kS20000}) b->Arg(i);
    b->Unit(benchmark::kMillisecond);
}
void KeyArgs(benchmark::internal::Benchmark* b) {
    for (int i : {kS1500, kS20000, kL2000, kL20000}) b->Arg(i);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LsL)->Apply(ListingArgs);
BENCHMARK(BM_FirstScreen)->Apply(ListingArgs);
BENCHMARK(BM_Reread)->Apply(ListingArgs);
BENCHMARK(BM_DownWithQuickView)->Apply(KeyArgs);
BENCHMARK(BM_InsWithInfo)->Apply(KeyArgs);
BENCHMARK(BM_F3SmallFile)->Apply(KeyArgs);

}  // namespace
