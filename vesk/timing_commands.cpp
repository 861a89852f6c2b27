#include "vesk/timing_commands.h"

#include <algorithm>
#include <string>

#include "vesk/help_texts.h"
#include "vesk/vesk_run.h"

namespace wyn::vesk {

namespace {
constexpr int32_t kMaxDelay = 8639999;
constexpr int64_t kDay = 8640000;
}  // namespace

int64_t HundredthsOfDay(const DosDateTime& t) { return static_cast<int64_t>(t.SecondsOfDay()) * 100 + t.hundredths; }

void CommandDelay(VeskRun& run, bool endOnKey) {
    if (run.ParameterCount() == 0) return ShowUsage(run, "DELAY", "");
    const int32_t n = ReadNumber(run.NextParameter());
    if (n <= 0) return ShowUsage(run, "DELAY", "");
    if (n > kMaxDelay) return run.Message("Maximum delay time is 8639999 hundredths of seconds.");
    VeskServices& s = run.Services();
    if (!s.clock) return;

    // The target is a time of day; it may lie after midnight. The clock is read as
    // hundredths since midnight, and the wait ends once that many have passed,
    // counting a wrap past midnight.
    // DELAYKEY reads the keyboard key by key for the whole wait.
    const std::shared_ptr<void> hold = endOnKey && s.holdKeys ? s.holdKeys() : nullptr;
    const int64_t start = HundredthsOfDay(s.clock->Now());
    for (;;) {
        const int64_t now = HundredthsOfDay(s.clock->Now());
        const int64_t elapsed = (now - start + kDay) % kDay;
        if (elapsed >= n) break;
        if (endOnKey && s.keyWaiting && s.keyWaiting()) break;
        if (s.releaseTimeSlice) s.releaseTimeSlice();
        // Never spin: sleep until the next clock tick or the end, whichever comes first.
        const int64_t left = n - elapsed;
        s.clock->Sleep(static_cast<int>(std::min<int64_t>(left * 10, 55)));
    }
    if (endOnKey && s.keyWaiting && s.readKey) {
        while (s.keyWaiting())
            if (!s.readKey()) break;
    }
}

void CommandExec(VeskRun& run) {
    const size_t count = run.ParameterCount();
    if (count == 0) return ShowUsage(run, "EXEC", "Missing DOS command.");
    if (count > 1) return ShowUsage(run, "EXEC", "Too many arguments.");
    const std::string p = run.NextParameter();
    if (p.empty() || p[0] != '"') return ShowUsage(run, "EXEC", "DOS command must be in double quotes.");
    const std::string command = p.size() >= 2 ? p.substr(1, p.size() - 2) : std::string();
    VeskServices& s = run.Services();
    if (s.flush) s.flush();
    const std::string comspec = s.getEnv ? s.getEnv("COMSPEC") : std::string();
    // The error level is the DOS result of starting the command, as EXEC gives it.
    const DosCode result = s.exec ? s.exec(comspec, "/c " + command) : kDosFileNotFound;
    run.SetErrorLevel(static_cast<uint8_t>(DosErrorNumber(result)));
    if (run.Debug()) run.Message("EXEC returned error level " + std::to_string(run.ErrorLevel()));
}

}  // namespace wyn::vesk
