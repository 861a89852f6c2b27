// Wall clock in DOS terms and a monotonic clock for intervals.
#pragma once

#include <cstdint>

namespace wyn {

struct DosDateTime {
    int year = 1980, month = 1, day = 1, dayOfWeek = 2;  // 0 = Sunday
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    // Seconds since midnight, as the idle tasks count them.
    int32_t SecondsOfDay() const { return hour * 3600 + minute * 60 + second; }
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DosDateTime Now() = 0;
    virtual uint64_t MonotonicMs() = 0;
    // Blocks for ms without spinning.
    virtual void Sleep(int ms) = 0;
};

// The host's local time.
class SystemClock final : public Clock {
public:
    DosDateTime Now() override;
    uint64_t MonotonicMs() override;
    void Sleep(int ms) override;
};

// A clock that only moves when told: Sleep advances it.
class ManualClock final : public Clock {
public:
    DosDateTime Now() override;
    uint64_t MonotonicMs() override { return ms_; }
    void Sleep(int ms) override { Advance(ms); }
    void Advance(int ms);
    void Set(const DosDateTime& t);

private:
    DosDateTime base_{};
    uint64_t baseMs_ = 0;
    uint64_t ms_ = 0;
};

}  // namespace wyn
