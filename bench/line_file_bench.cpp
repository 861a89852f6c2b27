// Times LineFile on a real file: "open FILE" indexes it and goes to its last
// line (the viewer's End key); "search FILE TEXT" then looks for TEXT from line 1
// the way the viewer's F3 search does (case ignored, lines judged with their TABs
// expanded), "search-back FILE TEXT" from the last line back to the first (the
// viewer's Ctrl-F4). Prints the figures as
// "name seconds lines".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/byte_scan.h"
#include "common/line_file.h"
#include "common/line_search.h"

namespace {

// Reads through C stdio, unbuffered, so large reads go straight into LineFile's buffer.
class StdioSource final : public wyn::LineSource {
public:
    explicit StdioSource(std::FILE* f) : f_(f) { std::setvbuf(f_, nullptr, _IONBF, 0); }
    ~StdioSource() override { std::fclose(f_); }
    wyn::SourceSize Size() override {
        if (std::fseek(f_, 0, SEEK_END) != 0) return {};
        const long end = std::ftell(f_);
        pos_ = -1;
        return {end};
    }
    wyn::DosCode ReadAt(int64_t offset, uint8_t* buf, size_t n, size_t& got) override {
        if (offset != pos_ && std::fseek(f_, static_cast<long>(offset), SEEK_SET) != 0) return wyn::kDosGeneralFailure;
        got = std::fread(buf, 1, n, f_);
        pos_ = offset + static_cast<int64_t>(got);
        return std::ferror(f_) ? wyn::kDosGeneralFailure : wyn::kDosOk;
    }

private:
    std::FILE* f_;
    int64_t pos_ = -1;
};

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "open") != 0 && argc < 4)) {
        std::fprintf(stderr, "usage: line_file_bench open FILE | search FILE TEXT | search-back FILE TEXT\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[2], "rb");
    if (!f) {
        std::perror(argv[2]);
        return 1;
    }
    const auto t0 = std::chrono::steady_clock::now();
    auto lf = wyn::LineFile::Open(std::make_unique<StdioSource>(f), argv[2]);
    if (!lf || lf->Error()) {
        std::fprintf(stderr, "cannot index %s\n", argv[2]);
        return 1;
    }
    const int64_t total = lf->TotalLines();
    for (int64_t n = total > 23 ? total - 22 : 1; n <= total; ++n) lf->GoToLine(n);
    const double open = Seconds(t0);
    std::printf("open %.3f %lld\n", open, static_cast<long long>(total));
    const bool back = std::strcmp(argv[1], "search-back") == 0;
    if (back || std::strcmp(argv[1], "search") == 0) {
        std::string upper = argv[3];
        for (char& c : upper) c = static_cast<char>(wyn::AsciiUpper(static_cast<uint8_t>(c)));
        // As the viewer judges a line: TABs expanded, letters upper-cased.
        auto shown = [&](int64_t n) {
            if (lf->GoToLine(n)) return false;
            std::string line;
            for (char c : lf->CurrentLine()) {
                if (c == '\t') {
                    do line += ' ';
                    while (line.size() % 8 != 0);
                } else {
                    line += static_cast<char>(wyn::AsciiUpper(static_cast<uint8_t>(c)));
                }
            }
            return line.find(upper) != std::string::npos;
        };
        const wyn::LineSearch search{upper, true, true};
        // With a fifth argument the search is asked to stop (as Esc does) after that many
        // milliseconds; "stop" then tells how long it took to end after the request.
        const double stopAfter = argc > 4 ? std::atof(argv[4]) / 1000.0 : -1;
        const auto t1 = std::chrono::steady_clock::now();
        double requested = -1;
        const int64_t found = lf->Find(back ? total : 1, !back, search, shown, [&] {
            if (stopAfter < 0 || Seconds(t1) < stopAfter) return false;
            if (requested < 0) requested = Seconds(t1);
            return true;
        });
        const double took = Seconds(t1);
        std::printf("search %.3f %lld\n", took, static_cast<long long>(found));
        if (requested >= 0) std::printf("stop %.4f\n", took - requested);
    }
    return 0;
}
