// Copy and move speed against cp and mv, in one run, on one file system with
// the page cache warm (each benchmark copies once before it is timed):
//   - one 1 GiB file: CopyOneFile against "cp"; goal at most 1.1x;
//   - a tree of 20,000 small files in 2,000 directories: the Copy Tree walk
//     against "cp -r"; goal at most 1.5x;
//   - the same tree moved to another file system (/dev/shm when it is one):
//     the Move Tree walk against "mv"; no goal, for the record.
// WYN_COPY_BENCH_MIB and WYN_COPY_BENCH_FILES make them smaller for a quick look.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/config/config_record.h"
#include "common/config/session_record.h"
#include "fm/operations/copy_engine.h"
#include "fm/operations/copy_tree.h"
#include "fm/panels/panel.h"
#include "platform/dos/dos.h"
#include "bench_op_ui.h"

namespace {

namespace fs = std::filesystem;

// Returns the variable's value when atoi reads it as a positive number, else the fallback: unset,
// "0" or "abc" give the fallback, "64" gives 64 and "12x" gives 12.
size_t EnvOr(const char* name, size_t fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && std::atoi(v) > 0 ? static_cast<size_t>(std::atoi(v)) : fallback;
}
// A count of MiB shifted into bytes: the default 1024 << 20 is 1 GiB, and WYN_COPY_BENCH_MIB=16
// gives 16,777,216 bytes.
size_t FileBytes() { return EnvOr("WYN_COPY_BENCH_MIB", 1024) << 20; }
size_t TreeFiles() { return EnvOr("WYN_COPY_BENCH_FILES", 20000); }

// The process id in the name keeps runs started at the same time apart; the path is worked out
// afresh each call, so Cleanup can rebuild it without the static in Folder().
fs::path FolderPath() { return fs::temp_directory_path() / ("wyn_copy_bench_" + std::to_string(getpid())); }
fs::path OtherPath() { return fs::path("/dev/shm") / ("wyn_copy_bench_" + std::to_string(getpid())); }

// Created on the first call only, through the function-local static; every later call returns the
// same path without touching the disk.
const fs::path& Folder() {
    static const fs::path dir = [] {
        fs::create_directories(FolderPath());
        return FolderPath();
    }();
    return dir;
}

// Runs when the program exits and removes both folders; the error_code form keeps a missing
// folder, such as /dev/shm never made, from throwing at exit.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(FolderPath(), ec);
        fs::remove_all(OtherPath(), ec);
    }
} cleanup;

// The raw std::system status: 0 when the shell and command succeed, anything else is taken as
// failure by the callers.
int Run(const std::string& cmd) { return std::system(cmd.c_str()); }

// An operation context over a drive C: on the bench folder (and D: on /dev/shm).
struct Context {
    // Drive C: is the bench folder, which is also the current directory; withOther adds D: on
    // /dev/shm so a move crosses file systems.
    explicit Context(bool withOther = false)
        : dos(withOther ? std::vector<wyn::Dos::Drive>{{'C', Folder().string()}, {'D', OtherPath().string()}}
                        : std::vector<wyn::Dos::Drive>{{'C', Folder().string()}},
              Folder().string()) {
        wyn::SetDefaultConfig(config);
        wyn::SetFreshSession(session);
    }
    wyn::Dos dos;
    wyn::ConfigRecord config;
    wyn::SessionRecord session;
    wyn::Panel left, right;
    bool abort = false;
    BenchOpUi ui;
    // ctx holds references to the members declared above it, which are built first because members
    // are built in declaration order.
    wyn::OpContext ctx{dos, config, session, left, right, abort, ui};
    // Callbacks that do nothing and a default TreeCount, so the walks run without anything to
    // show.
    wyn::TreeServices tree{[](const std::string&) {}, [](const std::string&) {},
                           [](const std::string&) { return wyn::TreeCount{}; }, {}};
};

// Written once, on first use, from a fixed seed so every run copies the same bytes; FileBytes() is
// a whole number of MiB, so the 1 MiB blocks fill it exactly, e.g. 1024 blocks for 1 GiB.
const fs::path& BigFile() {
    static const fs::path p = [] {
        const fs::path f = Folder() / "big.src";
        std::ofstream out(f, std::ios::binary);
        std::vector<char> block(1 << 20);
        std::mt19937 rng(3);
        for (size_t done = 0; done < FileBytes(); done += block.size()) {
            for (auto& b : block) b = static_cast<char>(rng());
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
        return f;
    }();
    return p;
}

// TREE: ten files of 1 to 4 KiB in each of TreeFiles()/10 directories, 100 per parent.
const fs::path& Tree() {
    // With 20,000 files: 2,000 directories D0..D1999, grouped by d / 100 under P0..P19, each with
    // f0..f9 of 1024 + rng() % 3072, so 1,024 to 4,095 bytes of the letter 'a' + f.
    static const fs::path p = [] {
        const fs::path root = Folder() / "TREE";
        std::mt19937 rng(5);
        const size_t dirs = TreeFiles() / 10;
        for (size_t d = 0; d < dirs; ++d) {
            const fs::path dir = root / ("P" + std::to_string(d / 100)) / ("D" + std::to_string(d));
            fs::create_directories(dir);
            for (int f = 0; f < 10; ++f) {
                std::ofstream out(dir / ("f" + std::to_string(f) + ".txt"), std::ios::binary);
                out << std::string(1024 + rng() % 3072, static_cast<char>('a' + f));
            }
        }
        return root;
    }();
    return p;
}

void BM_CpOneFile(benchmark::State& state) {
    const std::string cmd = "cp '" + BigFile().string() + "' '" + (Folder() / "cp.out").string() + "'";
    // An untimed first copy warms the page cache, and each timed round first removes the output,
    // so cp always writes a new file.
    Run(cmd);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(Folder() / "cp.out");
        state.ResumeTiming();
        if (Run(cmd) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}
BENCHMARK(BM_CpOneFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

void BM_CopyOneFile(benchmark::State& state) {
    BigFile();
    Context c;
    // All three steps must succeed and the copy must end Done, or the benchmark is marked failed.
    auto once = [&] {
        wyn::CopyRun run(c.ctx);
        wyn::DosCopyTarget target;
        if (run.SetSource("C:\\BIG.SRC") != wyn::kDosOk ||
            wyn::LocateNamedTarget(c.dos, "C:\\COPY.OUT", target) != wyn::kDosOk ||
            wyn::CopyOneFile(run, target).end != wyn::CopyEnd::Done)
            state.SkipWithError("copy failed");
    };
    once();
    for (auto _ : state) {
        state.PauseTiming();
        // The copy was made under the host name COPY.OUT, which is removed untimed before each
        // round.
        fs::remove(Folder() / "COPY.OUT");
        state.ResumeTiming();
        once();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}
BENCHMARK(BM_CopyOneFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

void BM_CpRTree(benchmark::State& state) {
    const std::string cmd = "cp -r '" + Tree().string() + "' '" + (Folder() / "cpr.out").string() + "'";
    Run(cmd);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(Folder() / "cpr.out");
        state.ResumeTiming();
        if (Run(cmd) != 0) state.SkipWithError("cp -r failed");
    }
}
BENCHMARK(BM_CpRTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

void BM_CopyTree(benchmark::State& state) {
    Tree();
    Context c;
    auto once = [&] {
        wyn::CopyRun run(c.ctx);
        run.Start();
        wyn::CopyTreeLevel(run, c.tree, false, "C:\\TREE", "C:\\OUT");
    };
    // The walk copies TREE into the existing OUT, so OUT is made once and OUT/TREE removed each
    // round.
    fs::create_directories(Folder() / "OUT");
    once();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(Folder() / "OUT" / "TREE");
        state.ResumeTiming();
        once();
    }
}
BENCHMARK(BM_CopyTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

double Seconds(const std::chrono::steady_clock::time_point& since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// cp -r and the Copy Tree walk in alternating rounds, so both meet the same
// load on a shared machine; the counters are the two times and their ratio.
void BM_CopyTreeAgainstCpR(benchmark::State& state) {
    Tree();
    Context c;
    fs::create_directories(Folder() / "OUT");
    const std::string cmd = "cp -r '" + Tree().string() + "' '" + (Folder() / "cpr.out").string() + "'";
    double cp = 0, ours = 0;
    // Nothing is paused here: the framework's time includes the removals and syncs, and only the
    // counters compare the two copies.
    for (auto _ : state) {
        fs::remove_all(Folder() / "cpr.out");
        fs::remove_all(Folder() / "OUT" / "TREE");
        // Flushing before each copy keeps dirty pages of the previous one from being written
        // during the next timing.
        Run("sync");
        auto t0 = std::chrono::steady_clock::now();
        if (Run(cmd) != 0) state.SkipWithError("cp -r failed");
        cp += Seconds(t0);
        Run("sync");
        t0 = std::chrono::steady_clock::now();
        wyn::CopyRun run(c.ctx);
        run.Start();
        wyn::CopyTreeLevel(run, c.tree, false, "C:\\TREE", "C:\\OUT");
        ours += Seconds(t0);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cp_r_ms"] = cp / n * 1000;
    state.counters["walk_ms"] = ours / n * 1000;
    // Above 1 means the walk is slower, e.g. 1.2 s against 0.8 s gives 1.5.
    state.counters["ratio"] = ours / cp;
}
BENCHMARK(BM_CopyTreeAgainstCpR)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// A different st_dev means a different file system; failing to create /dev/shm's folder or to stat
// either path gives false.
bool OtherFileSystem() {
    std::error_code ec;
    fs::create_directories(OtherPath(), ec);
    struct stat a {}, b {};
    return !ec && stat(OtherPath().c_str(), &a) == 0 && stat(Folder().c_str(), &b) == 0 && a.st_dev != b.st_dev;
}

// Each round moves a fresh copy of the tree (the copy is not timed).
void BM_MvTreeAcross(benchmark::State& state) {
    // SkipWithError returns void, so the return both skips the benchmark and leaves it.
    if (!OtherFileSystem()) return state.SkipWithError("no second file system at /dev/shm");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(OtherPath() / "mv.out");
        // mv consumes its source, so each round makes a fresh untimed copy of the tree to move.
        Run("cp -r '" + Tree().string() + "' '" + (Folder() / "mv.src").string() + "'");
        state.ResumeTiming();
        if (Run("mv '" + (Folder() / "mv.src").string() + "' '" + (OtherPath() / "mv.out").string() + "'") != 0)
            state.SkipWithError("mv failed");
    }
}
BENCHMARK(BM_MvTreeAcross)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

void BM_MoveTreeAcross(benchmark::State& state) {
    if (!OtherFileSystem()) return state.SkipWithError("no second file system at /dev/shm");
    Context c(true);
    for (auto _ : state) {
        state.PauseTiming();
        // The walk puts TREE directly under D:\, so the previous round's result is removed first.
        fs::remove_all(OtherPath() / "TREE");
        fs::create_directories(Folder() / "MOVE");
        Run("cp -r '" + Tree().string() + "' '" + (Folder() / "MOVE").string() + "'");
        state.ResumeTiming();
        wyn::CopyRun run(c.ctx);
        run.Start();
        wyn::CopyTreeLevel(run, c.tree, true, "C:\\MOVE\\TREE", "D:\\");
        // The source directory should be left empty by the move, so failing to remove it is
        // reported as files left behind.
        if (c.dos.RemoveDir("C:\\MOVE\\TREE") != wyn::kDosOk) state.SkipWithError("move left files behind");
    }
}
BENCHMARK(BM_MoveTreeAcross)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3);

}  // namespace
