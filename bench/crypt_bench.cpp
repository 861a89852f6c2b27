// File encryption speed against named references, in one run:
//   - Quick encryption of a 256 MiB file (written, flushed, read back and
//     checked, then the plain file erased) against "cp" of the same file;
//     goal: at most 2x.
//   - LZHUF over 64 MiB of mixed text: compression at least 20 MB/s,
//     decompression at least 60 MB/s and at most 1.5x the time "lhasa" needs
//     to decode the same data as a -lh1- member.
// Sizes can be made smaller with WYN_CRYPT_BENCH_MIB (for a quick look).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fm/crypt/crypt_job.h"
#include "fm/crypt/lzhuf.h"
#include "fm/crypt/password.h"
#include "fm/ops/delete_progress.h"
#include "fm/ops/op_ui.h"
#include "platform/dos/dos.h"

namespace {

namespace fs = std::filesystem;

size_t Mib(size_t fallback) {
    const char* v = std::getenv("WYN_CRYPT_BENCH_MIB");
    return (v != nullptr && std::atoi(v) > 0 ? static_cast<size_t>(std::atoi(v)) : fallback) << 20;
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

// Prose-like text with numbers and some binary-looking runs.
std::vector<uint8_t> MixedText(size_t n) {
    static const char* const kWords[] = {"the ",  "file ",   "manager ", "panel ", "encrypt ", "of ",   "and ",
                                         "to ",   "DOS ",    "shell ",   "copy ",  "window ",  "\r\n",  "key ",
                                         "data ", "record ", "with ",    "a ",     "is ",      "12345 "};
    std::mt19937 rng(7);
    std::vector<uint8_t> v;
    v.reserve(n + 32);
    while (v.size() < n) {
        if (rng() % 50 == 0) {
            for (int i = 0; i < 16; ++i) v.push_back(static_cast<uint8_t>(rng()));
        } else {
            const std::string w = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
            v.insert(v.end(), w.begin(), w.end());
        }
    }
    v.resize(n);
    return v;
}

// Answers Yes, never sees a key, and prints messages.
class NullUi final : public wyn::OpUi {
public:
    void Message(std::string_view text) override { std::fprintf(stderr, "%.*s\n", int(text.size()), text.data()); }
    wyn::OpAnswer AskYesNo(std::string_view, wyn::OpAnswer) override { return wyn::OpAnswer::Yes; }
    wyn::OpAnswer AskYesNoCancel(std::string_view, wyn::OpAnswer) override { return wyn::OpAnswer::Yes; }
    wyn::OpAnswer AskYesNoCancelAll(std::string_view, wyn::OpAnswer) override { return wyn::OpAnswer::Yes; }
    uint8_t PollKey() override { return 0; }
    void Idle() override {}
    bool ProgressDue() override { return false; }
    wyn::OpScreen* Screen() override { return nullptr; }
};

// CPU seconds (user and system) of getrusage's who so far.
double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}
// Those of the children that have ended, and of this process's threads.
double ChildCpuSeconds() { return CpuSeconds(RUSAGE_CHILDREN); }
double ProcessCpuSeconds() { return CpuSeconds(RUSAGE_SELF); }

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

void BM_CpOfTheFile(benchmark::State& state) {
    const std::string cmd = "cp '" + BigFile().string() + "' '" + (Folder() / "copy.out").string() + "'";
    const double before = ChildCpuSeconds();
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("cp failed");
        state.PauseTiming();
        fs::remove(Folder() / "copy.out");
        state.ResumeTiming();
    }
    ReportChildCpu(state, before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Mib(256)));
}
BENCHMARK(BM_CpOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// A fresh copy of the big file, on the disk as a user's file is before it is
// encrypted: a file the kernel has not written yet costs far less to delete.
void FreshPlainCopy(const fs::path& to) {
    fs::copy_file(BigFile(), to, fs::copy_options::overwrite_existing);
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
    const std::string p = "'" + plain.string() + "'", t = "'" + temp.string() + "'";
    const std::string cmd = "cp " + p + " " + t + " && sync " + t + " && cksum " + t + " >/dev/null && rm " + p +
                            " && mv " + t + " " + p;
    const double before = ChildCpuSeconds();
    for (auto _ : state) {
        state.PauseTiming();
        FreshPlainCopy(plain);
        state.ResumeTiming();
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("the shell tools failed");
    }
    ReportChildCpu(state, before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Mib(256)));
}
BENCHMARK(BM_SameJobWithShellTools)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_QuickEncryptOfTheFile(benchmark::State& state) {
    wyn::Dos dos({{'C', Folder().string()}}, Folder().string());
    NullUi ui;
    wyn::DeleteProgress eraser(dos, ui, 1, wyn::WipeMethod::None, true);
    const wyn::Password password("Benchmark");
    for (auto _ : state) {
        state.PauseTiming();
        FreshPlainCopy(Folder() / "plain.dat");
        state.ResumeTiming();
        wyn::CryptJob job(dos, ui, eraser, 1, true);
        if (job.EncryptFile(password, "C:\\PLAIN.DAT") != wyn::CryptFileResult::Done)
            state.SkipWithError("encryption failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Mib(256)));
}
BENCHMARK(BM_QuickEncryptOfTheFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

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

const std::vector<uint8_t>& Text() {
    static const std::vector<uint8_t> t = MixedText(Mib(64));
    return t;
}

const std::vector<uint8_t>& Compressed() {
    static const std::vector<uint8_t> c = [] {
        std::vector<uint8_t> out;
        VectorCodec codec;
        codec.in = &Text();
        codec.out = &out;
        uint32_t coded = 0;
        codec.Compress(static_cast<uint32_t>(Text().size()), coded);
        return out;
    }();
    return c;
}

void BM_LzhufCompress(benchmark::State& state) {
    const double before = ProcessCpuSeconds();
    for (auto _ : state) {
        VectorCodec codec;
        codec.in = &Text();
        uint32_t coded = 0;
        codec.Compress(static_cast<uint32_t>(Text().size()), coded);
        benchmark::DoNotOptimize(coded);
    }
    state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - before) * 1000.0 / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_LzhufCompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

void BM_LzhufDecompress(benchmark::State& state) {
    // Coded before the clock starts: the first call compresses the whole text.
    const std::vector<uint8_t>& coded = Compressed();
    for (auto _ : state) {
        VectorCodec codec;
        codec.in = &coded;
        if (!codec.Decompress()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(codec.outBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_LzhufDecompress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// The same coded data as a level-0 -lh1- member, printed by lhasa to /dev/null.
void BM_LhasaDecode(benchmark::State& state) {
    const fs::path archive = Folder() / "text.lzh";
    {
        const std::vector<uint8_t>& c = Compressed();
        std::vector<uint8_t> h;
        for (char ch : std::string("-lh1-")) h.push_back(static_cast<uint8_t>(ch));
        auto put32 = [&h](uint32_t v) {
            for (int i = 0; i < 4; ++i) h.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        put32(static_cast<uint32_t>(c.size() - 4));
        put32(static_cast<uint32_t>(Text().size()));
        put32(0x5A8C6000);
        h.push_back(0x20);
        h.push_back(0);
        h.push_back(8);
        for (char ch : std::string("text.txt")) h.push_back(static_cast<uint8_t>(ch));
        uint16_t crc = 0;
        for (uint8_t b : Text()) {
            crc ^= b;
            for (int k = 0; k < 8; ++k) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
        }
        h.push_back(static_cast<uint8_t>(crc));
        h.push_back(static_cast<uint8_t>(crc >> 8));
        uint8_t sum = 0;
        for (uint8_t b : h) sum = static_cast<uint8_t>(sum + b);
        std::vector<uint8_t> file;
        file.push_back(static_cast<uint8_t>(h.size()));
        file.push_back(sum);
        file.insert(file.end(), h.begin(), h.end());
        file.insert(file.end(), c.begin() + 4, c.end());
        file.push_back(0);
        WriteBytes(archive, file);
    }
    if (std::system("command -v lhasa >/dev/null 2>&1") != 0) {
        state.SkipWithError("lhasa not installed");
        return;
    }
    const std::string cmd = "lhasa pq '" + archive.string() + "' >/dev/null";
    const double before = ChildCpuSeconds();
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("lhasa failed");
    ReportChildCpu(state, before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_LhasaDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace
