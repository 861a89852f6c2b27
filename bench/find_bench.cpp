// Times Find file(s) on a real tree: "names DIR PATTERN" walks DIR for names
// matching PATTERN (the Current Directory and below scope), "text DIR PATTERN
// TEXT" also reads every matching file for TEXT, case ignored. DIR becomes
// drive C:. The progress lines are formatted as the dialog shows them, at
// most every 50 ms, and Esc is polled as often. Prints
// "matches N bytes B seconds S".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/ui/dialogs.h"
#include "fm/operations/find_dialog.h"
#include "fm/operations/find_files.h"
#include "fm/panels/panel_format.h"
#include "platform/dos/dos.h"
#include "bench_op_ui.h"

namespace {

using Clock = std::chrono::steady_clock;

// The dialog's progress lines, formatted and dropped.
class BenchView final : public wyn::FindView {
public:
    void ShowDirectory(std::string_view dir) override { Keep("    Directory: " + wyn::ShortenPath(dir, 50)); }
    void ShowMatches(size_t n, bool capped) override {
        Keep(std::string("Matching Files: ") + (capped ? ">" : "") + std::to_string(n));
    }
    void ShowContent(std::string_view file, uint64_t bytes) override {
        Keep("    File Name: " + wyn::ShortenPath(file, 50));
        Keep("Bytes Searched: " + wyn::WithCommas(bytes));
        const auto s = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start_).count();
        Keep("  Elapsed time: " + wyn::ElapsedText(s));
        if (s > 0) Keep("     KB/Second: " + wyn::WithCommas(bytes / static_cast<uint64_t>(s) / 1024));
    }
    size_t lines = 0;

private:
    void Keep(const std::string& line) { lines += line.size() > 0; }
    Clock::time_point start_ = Clock::now();
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || (std::strcmp(argv[1], "names") != 0 && std::strcmp(argv[1], "text") != 0) ||
        (std::strcmp(argv[1], "text") == 0 && argc < 5)) {
        std::fprintf(stderr, "usage: find_bench names DIR PATTERN | text DIR PATTERN TEXT\n");
        return 2;
    }
    wyn::Dos dos({{'C', argv[2]}}, argv[2]);
    wyn::FindRequest request;
    request.pattern = argv[3];
    if (argc > 4) request.containing = argv[4];
    request.scope = wyn::FindScope::CurrentAndBelow;
    BenchOpUi ui(BenchOpUi::Answers::Defaults);
    BenchView view;
    const Clock::time_point start = Clock::now();
    const wyn::FindOutcome out = wyn::SearchFiles(dos, ui, request, "C:\\", &view);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("matches %zu%s bytes %llu seconds %.3f\n", out.results.size(), out.capped ? "+" : "",
                static_cast<unsigned long long>(out.bytesSearched), seconds);
    return 0;
}
