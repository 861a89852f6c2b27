// VESK scripts are outside text: any bytes as a script (and as the start label)
// must run to an end without touching memory outside the screen or the lists.
// Loops in a script are bounded by the number of lines run.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/video.h"
#include "vesk/vesk_run.h"

namespace {

class BytesScript final : public wyn::vesk::ScriptLines {
public:
    explicit BytesScript(std::vector<std::string> lines, int* budget) : lines_(std::move(lines)), budget_(budget) {}
    int64_t LineCount() const override { return static_cast<int64_t>(lines_.size()); }
    int ReadLine(int64_t n, std::string& out) override {
        // A GOTO loop would run for ever: the reader fails once the budget is spent.
        if (--*budget_ < 0) return 5;
        if (n < 1 || n > LineCount()) return 100;
        out = lines_[static_cast<size_t>(n - 1)];
        return 0;
    }

private:
    std::vector<std::string> lines_;
    int* budget_;
};

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.push_back(cur.substr(0, 255));
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    if (!cur.empty()) lines.push_back(cur.substr(0, 255));
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitLines(text);
    VideoModel video(25);
    ManualClock clock;
    int budget = 2000;
    vesk::VeskServices s;
    std::string out;
    s.write = [&](std::string_view t) {
        if (out.size() < (1u << 20)) out.append(t);
    };
    s.screen = &video;
    s.clock = &clock;
    s.keyWaiting = [] { return false; };
    s.readKey = [] { return false; };
    s.expandPath = [](std::string_view p) { return "C:\\" + vesk::UpperAscii(p); };
    s.exists = [](std::string_view) { return true; };
    s.openScript = [&](std::string_view, int& status) -> std::unique_ptr<vesk::ScriptLines> {
        status = 0;
        return std::make_unique<BytesScript>(lines, &budget);
    };
    s.exec = [](std::string_view, std::string_view) { return wyn::kDosOk; };
    s.getEnv = [](std::string_view) { return std::string(); };
    vesk::VeskRun run(std::move(s));
    // The first line of the input doubles as the command line after "@script".
    std::vector<std::string> words = {"@script"};
    if (!lines.empty()) {
        std::string w;
        for (char c : lines.front()) {
            if (static_cast<unsigned char>(c) <= 0x20) {
                if (!w.empty()) words.push_back(w);
                w.clear();
            } else {
                w.push_back(c);
            }
        }
        if (!w.empty()) words.push_back(w);
    }
    const int code = run.Main(words);
    if (code < 0 || code > 255) std::abort();
    if (video.Rows() != 25) std::abort();
    return 0;
}
