// File encryption and LZHUF speed against named references, in one run:
//   - LZHUF over a corpus of six kinds of file (log lines, source code, prose,
//     programs, random bytes, one repeated byte; 10 MB each): compression at
//     20 MB/s or more on every file, streams at most 1.01x the published
//     encoder's (kept as the reference), decompression at 100 MB/s or more
//     and at most 0.6x the time "lhasa" needs for the same -lh1- data;
//   - Quick encryption of a 256 MiB file (written, flushed, read back and
//     checked, then the plain file erased) against "cp" of it followed by a
//     flush of the copy ("cp && sync FILE", "dd conv=fsync"): at most 1.3x,
//     wall and processor time;
//   - Quick w/Compress of 256 MiB of source code: at most 1.2x the codec's
//     own time plus Quick's;
//   - Quick w/Compress of the 256 MiB random file (data that does not
//     compress, stored as Quick stores it): at most 1.5x Quick's time.
// Sizes can be made smaller with WYN_CRYPT_BENCH_MIB (the big files) and
// WYN_CRYPT_BENCH_MB (the corpus), for a quick look.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/lzhuf.h"
#include "fm/crypt/password.h"
#include "fm/operation_support/delete_progress.h"
#include "fm/operation_support/op_ui.h"
#include "platform/dos/dos.h"
#include "reference/lh1_member.h"
#include "reference/published_lzss.h"
#include "reference/sample_inputs.h"
#include "bench_cpu.h"

namespace {

namespace fs = std::filesystem;

size_t Mib(size_t fallback) {
    const char* v = std::getenv("WYN_CRYPT_BENCH_MIB");
    return (v != nullptr && std::atoi(v) > 0 ? static_cast<size_t>(std::atoi(v)) : fallback) << 20;
}

// The size of each corpus file: 10 MB (decimal, as the speeds are).
size_t CorpusBytes() {
    const char* v = std::getenv("WYN_CRYPT_BENCH_MB");
    return (v != nullptr && std::atoi(v) > 0 ? static_cast<size_t>(std::atoi(v)) : 10) * 1000000;
}

fs::path FolderPath() { return fs::temp_directory_path() / ("wyn_crypt_bench_" + std::to_string(getpid())); }

const fs::path& Folder() {
    static const fs::path dir = [] {
        fs::create_directories(FolderPath());
        return FolderPath();
    }();
    return dir;
}

// Works out the path afresh: Folder()'s path may be gone by the time this runs.
struct Cleanup {
    ~Cleanup() {
        std::error_code ec;
        fs::remove_all(FolderPath(), ec);
    }
} cleanup;

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& v) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(v.size()));
}

// Answers Yes, never sees a key, and prints messages.
class NullUi final : public wyn::OpUi {
public:
    void Message(std::string_view text) override { std::fprintf(stderr, "%.*s\n", int(text.size()), text.data()); }
    uint8_t Ask(const wyn::Question& q) override {
        return q.kind == wyn::QuestionKind::Failure ? static_cast<uint8_t>(wyn::FailAnswer::Stop)
                                                    : static_cast<uint8_t>(wyn::OpAnswer::Yes);
    }
    uint8_t PollKey() override { return 0; }
    void Idle() override {}
    bool ProgressDue() override { return false; }
};

// Those of the children that have ended.
double ChildCpuSeconds() { return CpuSeconds(RUSAGE_CHILDREN); }

// A reference tool's own CPU time per run, in ms: on a loaded machine wall
// times say more about the other users than about the tool.
void ReportChildCpu(benchmark::State& state, double before) {
    state.counters["child_cpu_ms"] = (ChildCpuSeconds() - before) * 1000.0 / static_cast<double>(state.iterations());
}

const fs::path& BigFile() {
    static const fs::path p = [] {
        const fs::path f = Folder() / "big.src";
        std::vector<uint8_t> v(Mib(256));
        std::mt19937 rng(3);
        for (auto& b : v) b = static_cast<uint8_t>(rng());
        WriteBytes(f, v);
        return f;
    }();
    return p;
}

// Runs cmd once per iteration; then (untimed) removes what it made, if anything.
void TimeCommand(benchmark::State& state, const std::string& cmd, const fs::path& made, size_t bytes) {
    const double before = ChildCpuSeconds();
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError(("failed: " + cmd).c_str());
        state.PauseTiming();
        if (!made.empty()) fs::remove(made);
        state.ResumeTiming();
    }
    ReportChildCpu(state, before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

void BM_CpOfTheFile(benchmark::State& state) {
    const fs::path copy = Folder() / "copy.out";
    TimeCommand(state, "cp " + Quoted(BigFile()) + " " + Quoted(copy), copy, Mib(256));
}
BENCHMARK(BM_CpOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// Only reading the file, from the page cache: what any job that reads it into
// a program pays before it writes a byte (cp copies inside the kernel).
void BM_CatOfTheFile(benchmark::State& state) {
    TimeCommand(state, "cat " + Quoted(BigFile()) + " >/dev/null", {}, Mib(256));
}
BENCHMARK(BM_CatOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// A copy that is on the disk when the command ends, as Quick's copy is before
// the plain file may go: cp, then sync of the copy alone (an fsync of it).
void BM_CpAndSyncOfTheFile(benchmark::State& state) {
    const fs::path copy = Folder() / "copy.out";
    TimeCommand(state, "cp " + Quoted(BigFile()) + " " + Quoted(copy) + " && sync " + Quoted(copy), copy, Mib(256));
}
BENCHMARK(BM_CpAndSyncOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// The same with one tool: dd writes in blocks of 1 MiB and fsyncs before it ends.
void BM_DdConvFsyncOfTheFile(benchmark::State& state) {
    const fs::path copy = Folder() / "copy.out";
    TimeCommand(state,
                "dd if=" + Quoted(BigFile()) + " of=" + Quoted(copy) + " bs=1M conv=fsync status=none", copy,
                Mib(256));
}
BENCHMARK(BM_DdConvFsyncOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// A fresh copy of a file, on the disk as a user's file is before it is
// encrypted: a file the kernel has not written yet costs far less to delete.
void FreshPlainCopy(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    const int fd = open(to.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// What Quick encryption does to the disk, done with the shell's tools: a copy
// beside the file, flushed, read back for its checksum, the file deleted and
// the copy renamed to its name (all but the enciphering).
void BM_SameJobWithShellTools(benchmark::State& state) {
    const fs::path plain = Folder() / "plain.dat", temp = Folder() / "plain.tmp";
    const std::string p = Quoted(plain), t = Quoted(temp);
    const std::string cmd = "cp " + p + " " + t + " && sync " + t + " && cksum " + t + " >/dev/null && rm " + p +
                            " && mv " + t + " " + p;
    const double before = ChildCpuSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        FreshPlainCopy(BigFile(), plain);
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the shell tools failed");
    }
    ReportChildCpu(state, before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Mib(256)));
}
BENCHMARK(BM_SameJobWithShellTools)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// Encrypts fresh copies of from with the given method (1 Quick, 2 Quick
// w/Compress). The CPU column is the whole process's, system time included:
// Quick w/Compress checks what it writes on a second thread.
void TimeEncryption(benchmark::State& state, const fs::path& from, int method) {
    wyn::Dos dos({{'C', Folder().string()}}, Folder().string());
    NullUi ui;
    bool stopped = false;
    wyn::DeleteProgress eraser(dos, ui, stopped, 1, wyn::WipeMethod::None, true);
    const wyn::Password password("Benchmark");
    for (auto _ : state) {
        state.PauseTiming();
        FreshPlainCopy(from, Folder() / "plain.dat");
        state.ResumeTiming();
        wyn::CryptJob job(dos, ui, eraser, 1, true);
        job.SetMethod(method);
        if (job.EncryptFile(password, "C:\\PLAIN.DAT") != wyn::CryptFileResult::Done)
            state.SkipWithError("encryption failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(from)));
}

void BM_QuickEncryptOfTheFile(benchmark::State& state) { TimeEncryption(state, BigFile(), 1); }
BENCHMARK(BM_QuickEncryptOfTheFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_QuickCompressEncryptOfTheFile(benchmark::State& state) { TimeEncryption(state, BigFile(), 2); }
BENCHMARK(BM_QuickCompressEncryptOfTheFile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(5);

class VectorCodec final : public wyn::CodecStream {
public:
    const std::vector<uint8_t>* in = nullptr;
    size_t pos = 0;
    uint64_t outBytes = 0;
    std::vector<uint8_t>* out = nullptr;

protected:
    int32_t ReadBlock(uint8_t* b, uint32_t n) override {
        const size_t k = std::min<size_t>(n, in->size() - pos);
        std::copy_n(in->begin() + static_cast<long>(pos), k, b);
        pos += k;
        return static_cast<int32_t>(k);
    }
    uint32_t WriteBlock(uint8_t* b, uint32_t n) override {
        if (out) out->insert(out->end(), b, b + n);
        outBytes += n;
        return n;
    }
};

std::vector<uint8_t> Repeated(const std::vector<uint8_t>& piece, size_t n) {
    std::vector<uint8_t> v;
    v.reserve(n + piece.size());
    while (v.size() < n && !piece.empty()) v.insert(v.end(), piece.begin(), piece.end());
    v.resize(n);
    return v;
}

// The project's own C++ sources, over and over.
std::vector<uint8_t> SourceCode(size_t n) {
    return Repeated(wyn::test::FilesOf(fs::path(WYN_SOURCE_DIR) / "fm", ".cpp", n, true), n);
}

// The corpus: what the goals name, each kind one file (made once, when first used).
struct Kind {
    const char* name;
    std::vector<uint8_t> (*make)(size_t n);
};
const Kind kKinds[] = {
    {"log", [](size_t n) { return wyn::test::LogLines(n); }},
    {"source", SourceCode},
    // Licence texts: English prose, there on every Debian system.
    {"prose", [](size_t n) { return Repeated(wyn::test::FilesOf("/usr/share/common-licenses", "", n), n); }},
    {"programs", [](size_t n) { return Repeated(wyn::test::FilesOf("/usr/bin", "", n), n); }},
    {"random", [](size_t n) {
         std::vector<uint8_t> v(n);
         std::mt19937 rng(5);
         for (auto& b : v) b = static_cast<uint8_t>(rng());
         return v;
     }},
    {"one byte", [](size_t n) { return std::vector<uint8_t>(n, 'x'); }},
};
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

struct CorpusFile {
    std::vector<uint8_t> plain;
    std::vector<uint8_t> coded;      // our stream
    size_t publishedSize = 0;        // the published encoder's stream
    double publishedCpuMs = 0;
};

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> out;
    VectorCodec codec;
    codec.in = &plain;
    codec.out = &out;
    uint32_t coded = 0;
    codec.Compress(static_cast<uint32_t>(plain.size()), coded);
    return out;
}

const CorpusFile& Corpus(int kind) {
    static CorpusFile files[kKindCount];
    CorpusFile& f = files[kind];
    if (f.plain.empty()) {
        f.plain = kKinds[kind].make(CorpusBytes());
        f.coded = Compress(f.plain);
        const double before = ThreadCpuSeconds();
        f.publishedSize =
            wyn::reference::CodedStream(static_cast<uint32_t>(f.plain.size()), wyn::reference::PublishedTokens(f.plain))
                .size();
        f.publishedCpuMs = (ThreadCpuSeconds() - before) * 1000.0;
    }
    return f;
}

// Speeds per second of the calling thread's CPU time, in MB (10^6 bytes).
void ReportCpuSpeed(benchmark::State& state, size_t bytes, double cpuSeconds) {
    state.counters["cpu_MB_per_s"] = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / cpuSeconds / 1e6;
}

// The argument is the kind of file; the counters give the stream against the
// published encoder's (size_ratio) and what that encoder took (one run).
void BM_LzhufCompress(benchmark::State& state) {
    const CorpusFile& f = Corpus(static_cast<int>(state.range(0)));
    state.SetLabel(kKinds[state.range(0)].name);
    const double before = ThreadCpuSeconds();
    for (auto _ : state) {
        VectorCodec codec;
        codec.in = &f.plain;
        uint32_t coded = 0;
        codec.Compress(static_cast<uint32_t>(f.plain.size()), coded);
        benchmark::DoNotOptimize(coded);
    }
    ReportCpuSpeed(state, f.plain.size(), ThreadCpuSeconds() - before);
    state.counters["size_ratio"] = static_cast<double>(f.coded.size()) / static_cast<double>(f.publishedSize);
    state.counters["published_cpu_ms"] = f.publishedCpuMs;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.plain.size()));
}
BENCHMARK(BM_LzhufCompress)->DenseRange(0, kKindCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_LzhufDecompress(benchmark::State& state) {
    const CorpusFile& f = Corpus(static_cast<int>(state.range(0)));
    state.SetLabel(kKinds[state.range(0)].name);
    const double before = ThreadCpuSeconds();
    for (auto _ : state) {
        VectorCodec codec;
        codec.in = &f.coded;
        if (!codec.Decompress()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(codec.outBytes);
    }
    ReportCpuSpeed(state, f.plain.size(), ThreadCpuSeconds() - before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.plain.size()));
}
BENCHMARK(BM_LzhufDecompress)->DenseRange(0, kKindCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// Our stream as a level-0 -lh1- member, printed by lhasa to /dev/null.
void BM_LhasaDecode(benchmark::State& state) {
    const CorpusFile& f = Corpus(static_cast<int>(state.range(0)));
    state.SetLabel(kKinds[state.range(0)].name);
    const fs::path archive = Folder() / "member.lzh";
    {
        const std::vector<uint8_t> coded(f.coded.begin() + 4, f.coded.end());
        const std::vector<uint8_t> file = wyn::test::Lh1Archive("FILE.DAT", coded, f.plain);
        WriteBytes(archive, file);
    }
    if (std::system("command -v lhasa >/dev/null 2>&1") != 0) {
        state.SkipWithError("lhasa not installed");
        return;
    }
    const std::string cmd = "lhasa pq " + Quoted(archive) + " >/dev/null";
    const double before = ChildCpuSeconds();
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("lhasa did not read the member");
    ReportChildCpu(state, before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.plain.size()));
}
BENCHMARK(BM_LhasaDecode)->DenseRange(0, kKindCount - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// Quick w/Compress of a big file of source code, against the codec alone on the
// same bytes in memory and Quick on the same file.
const std::vector<uint8_t>& BigSource() {
    static const std::vector<uint8_t> v = SourceCode(Mib(256));
    return v;
}

const fs::path& BigSourceFile() {
    static const fs::path p = [] {
        const fs::path f = Folder() / "source.src";
        WriteBytes(f, BigSource());
        return f;
    }();
    return p;
}

void BM_LzhufCompressOfTheSource(benchmark::State& state) {
    const std::vector<uint8_t>& plain = BigSource();
    const double before = ThreadCpuSeconds();
    for (auto _ : state) {
        VectorCodec codec;
        codec.in = &plain;
        uint32_t coded = 0;
        codec.Compress(static_cast<uint32_t>(plain.size()), coded);
        benchmark::DoNotOptimize(coded);
    }
    ReportCpuSpeed(state, plain.size(), ThreadCpuSeconds() - before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_LzhufCompressOfTheSource)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_QuickEncryptOfTheSource(benchmark::State& state) { TimeEncryption(state, BigSourceFile(), 1); }
BENCHMARK(BM_QuickEncryptOfTheSource)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_QuickCompressEncryptOfTheSource(benchmark::State& state) { TimeEncryption(state, BigSourceFile(), 2); }
BENCHMARK(BM_QuickCompressEncryptOfTheSource)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(1)->Repetitions(3);

// The medians of the benchmarks the goals compare, kept as they are reported,
// so the ratios can be printed at the end of the same run.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    struct Median {
        double wallMs = 0, cpuMs = 0;
    };
    std::map<std::string, Median> medians;

    // Colours only on a terminal, so a run kept in a file reads plainly.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median" || r.error_occurred) continue;
            // The tools' own CPU time where a tool ran; else the benchmark's (the process's or thread's).
            const auto child = r.counters.find("child_cpu_ms");
            medians[r.run_name.function_name] = {
                r.GetAdjustedRealTime(), child != r.counters.end() ? child->second.value : r.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // a / b, and a / (b + c) when c is named, in wall and CPU time; nothing when one is missing.
    void PrintRatio(const char* what, const std::string& a, const std::string& b, const std::string& c = {}) const {
        const auto ma = medians.find(a), mb = medians.find(b), mc = medians.find(c);
        if (ma == medians.end() || mb == medians.end() || (!c.empty() && mc == medians.end())) return;
        const Median under{mb->second.wallMs + (c.empty() ? 0 : mc->second.wallMs),
                           mb->second.cpuMs + (c.empty() ? 0 : mc->second.cpuMs)};
        std::printf("%-44s wall %9.1f / %9.1f ms = %.2fx   CPU %9.1f / %9.1f ms = %.2fx\n", what, ma->second.wallMs,
                    under.wallMs, ma->second.wallMs / under.wallMs, ma->second.cpuMs, under.cpuMs,
                    ma->second.cpuMs / under.cpuMs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nMedians compared (the tools' CPU is their own; Quick's the whole process's):\n");
    reporter.PrintRatio("Quick / (cp && sync COPY)", "BM_QuickEncryptOfTheFile", "BM_CpAndSyncOfTheFile");
    reporter.PrintRatio("Quick / (dd conv=fsync)", "BM_QuickEncryptOfTheFile", "BM_DdConvFsyncOfTheFile");
    reporter.PrintRatio("Quick / the same job with the shell's tools", "BM_QuickEncryptOfTheFile",
                        "BM_SameJobWithShellTools");
    reporter.PrintRatio("Quick / (cat FILE + cp && sync COPY)", "BM_QuickEncryptOfTheFile", "BM_CatOfTheFile",
                        "BM_CpAndSyncOfTheFile");
    reporter.PrintRatio("Quick w/Compress / (codec alone + Quick)", "BM_QuickCompressEncryptOfTheSource",
                        "BM_LzhufCompressOfTheSource", "BM_QuickEncryptOfTheSource");
    reporter.PrintRatio("Quick w/Compress / Quick, random bytes", "BM_QuickCompressEncryptOfTheFile",
                        "BM_QuickEncryptOfTheFile");
    return 0;
}
