// Packed DOS date/time <-> host seconds, in local time.
#include <ctime>

#include "platform/dos/dos.h"

namespace wyn {

DosStamp DosStampFromUnix(int64_t unixSeconds) {
    struct tm tmv {};
    const time_t t = static_cast<time_t>(unixSeconds);
    if (!localtime_r(&t, &tmv)) return DosStamp{};
    // A year before 1980 gives 0x21, which in these fields is 1980-01-01 at 00:00.
    const int year = tmv.tm_year + 1900;
    // A FAT stamp only reaches from 1980 to 2107: clamp to its ends.
    if (year < 1980) return DosStamp{0x21, 0};
    // The last stamp the fields hold: year field 127, December 31, 23:59:58.
    if (year > 2107) {
        return DosStamp{static_cast<uint16_t>((127 << 9) | (12 << 5) | 31),
                        static_cast<uint16_t>((23 << 11) | (59 << 5) | 29)};
    }
    const int sec = tmv.tm_sec > 59 ? 59 : tmv.tm_sec;  // leap second
    DosStamp s;
    // Year is offset by 1980 in the top 7 bits, then month and day: 2024-03-05 gives
    // (44<<9)|(3<<5)|5.
    s.date = static_cast<uint16_t>(((year - 1980) << 9) | ((tmv.tm_mon + 1) << 5) | tmv.tm_mday);
    // Seconds are stored halved, so 37 is stored as 18 and reads back as 36.
    s.time = static_cast<uint16_t>((tmv.tm_hour << 11) | (tmv.tm_min << 5) | (sec / 2));
    return s;
}

int64_t UnixFromDosStamp(const DosStamp& s) {
    auto clampTo = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    struct tm tmv {};
    tmv.tm_year = 1980 + (s.date >> 9) - 1900;
    // Out-of-range fields are clamped to valid values, and tm_isdst = -1 lets mktime decide
    // whether daylight saving applies.
    tmv.tm_mon = clampTo((s.date >> 5) & 0x0F, 1, 12) - 1;
    tmv.tm_mday = clampTo(s.date & 0x1F, 1, 31);
    tmv.tm_hour = clampTo(s.time >> 11, 0, 23);
    tmv.tm_min = clampTo((s.time >> 5) & 0x3F, 0, 59);
    tmv.tm_sec = clampTo((s.time & 0x1F) * 2, 0, 58);
    tmv.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&tmv));
}

}  // namespace wyn
