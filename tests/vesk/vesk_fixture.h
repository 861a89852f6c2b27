// A VESK run wired to memory: output captured, scripts from strings, a manual clock.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/video.h"
#include "vesk/vesk_run.h"

namespace wyn::vesk::test {

class MemoryScript final : public ScriptLines {
public:
    explicit MemoryScript(const std::string& text);
    int64_t LineCount() const override { return static_cast<int64_t>(lines_.size()); }
    int ReadLine(int64_t n, std::string& out) override;
    int reads = 0;

private:
    std::vector<std::string> lines_;
};

struct VeskFixture {
    VeskFixture();
    // Splits a command line at blanks into words, as the host hands them over.
    int Run(const std::string& commandLine);

    std::string out;       // standard output (CP437)
    std::string console;   // console-written messages
    std::map<std::string, std::string> files;  // upper-case DOS path -> contents
    std::vector<std::string> execs;
    DosCode execResult = kDosOk;
    int keysAvailable = 0;
    int keysRead = 0;
    bool withScreen = true;
    ManualClock clock;
    VideoModel video{25};
    std::vector<std::pair<int, int>> beeps;
    std::unique_ptr<VeskRun> run;
};

}  // namespace wyn::vesk::test
