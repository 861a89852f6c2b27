#include "platform/clock.h"

#include <ctime>
#include <time.h>

namespace wyn {

DosDateTime SystemClock::Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    DosDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.dayOfWeek = local.tm_wday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    t.hundredths = static_cast<int>(ts.tv_nsec / 10'000'000);
    return t;
}

uint64_t SystemClock::MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1'000'000);
}

void SystemClock::Sleep(int ms) {
    if (ms <= 0) return;
    timespec req{ms / 1000, (ms % 1000) * 1'000'000L};
    while (nanosleep(&req, &req) != 0) {
    }
}

DosDateTime ManualClock::Now() {
    // Only the time of day moves; the date stays where Set put it.
    DosDateTime t = base_;
    uint64_t total = static_cast<uint64_t>(base_.SecondsOfDay()) * 100 + static_cast<uint64_t>(base_.hundredths) +
                     (ms_ - baseMs_) / 10;
    total %= 24ull * 3600 * 100;
    t.hundredths = static_cast<int>(total % 100);
    uint64_t secs = total / 100;
    t.second = static_cast<int>(secs % 60);
    t.minute = static_cast<int>((secs / 60) % 60);
    t.hour = static_cast<int>(secs / 3600);
    return t;
}

void ManualClock::Advance(int ms) {
    if (ms > 0) ms_ += static_cast<uint64_t>(ms);
}

void ManualClock::Set(const DosDateTime& t) {
    base_ = t;
    baseMs_ = ms_;
}

}  // namespace wyn
