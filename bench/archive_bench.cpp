// Listing a ZIP archive of 50,000 members: our directory reader against
// "unzip -Z1" on the same file, in one run. The archive is written once into
// the temporary directory (stored members, so it is quick to make).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fm/archive/archive_detect.h"
#include "fm/archive/zip_directory.h"
#include "zip_50k.h"

namespace {

using wyn::bench::ArchivePath;
using wyn::bench::kMembers;

void BM_ReadZipDirectory50k(benchmark::State& state) {
    const std::string& path = ArchivePath();
    for (auto _ : state) {
        wyn::HostFileSource src;
        if (src.Open(path) != wyn::kDosOk) state.SkipWithError("cannot open the archive");
        const wyn::ArchiveKind kind = wyn::ClassifyArchive("C:\\BENCH.ZIP", src);
        const wyn::ZipDirectory dir = wyn::ReadZipDirectory(src);
        if (kind != wyn::kArchiveZip || dir.entries.size() != kMembers) state.SkipWithError("wrong listing");
        benchmark::DoNotOptimize(dir.entries.data());
    }
    state.counters["members"] = kMembers;
}
BENCHMARK(BM_ReadZipDirectory50k)->Unit(benchmark::kMillisecond);

void BM_UnzipZ1_50k(benchmark::State& state) {
    if (std::system("command -v unzip >/dev/null 2>&1") != 0) {
        state.SkipWithError("unzip is not installed");
        return;
    }
    const std::string command = "unzip -Z1 '" + ArchivePath() + "' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("unzip failed");
    }
}
BENCHMARK(BM_UnzipZ1_50k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
