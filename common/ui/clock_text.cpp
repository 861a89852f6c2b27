/*
 * Formats a twelve-hour clock as eight characters and, through ClockTicker, produces it only when
 * the second of the day changes.
 */
#include "common/ui/clock_text.h"

namespace wyn {

std::string ClockText(int hour, int minute, int second) {
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    std::string t(8, ' ');
    t[0] = h12 >= 10 ? static_cast<char>('0' + h12 / 10) : ' ';
    t[1] = static_cast<char>('0' + h12 % 10);
    // The colon shows on odd seconds only: 13:05:07 gives " 1:05 pm", and hour 0 reads as 12 am.
    t[2] = second % 2 == 1 ? ':' : ' ';
    t[3] = static_cast<char>('0' + minute / 10 % 10);
    t[4] = static_cast<char>('0' + minute % 10);
    t[6] = hour < 12 ? 'a' : 'p';
    t[7] = 'm';
    return t;
}

std::optional<std::string> ClockTicker::Tick(const DosDateTime& now) {
    const int32_t s = now.SecondsOfDay();
    // A call within the same second returns nothing, so the caller redraws at most once per
    // second.
    if (s == lastSecond_) return std::nullopt;
    lastSecond_ = s;
    return ClockText(now.hour, now.minute, now.second);
}

}  // namespace wyn
