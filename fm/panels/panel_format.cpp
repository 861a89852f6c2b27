/*
 * Turns panel values into fixed-width texts: comma-grouped sizes right-aligned in 11 columns, k
 * figures, packed DOS dates and times, attribute letters, padded mode titles and texts cut with an
 * end mark. FormatK builds on FormatSize11, which builds on WithCommas and the local RightAlign.
 */
#include "fm/panels/panel_format.h"

#include <cstdio>

#include "fm/panels/panel.h"

namespace wyn {

std::string WithCommas(uint64_t v) {
    std::string digits = std::to_string(v), out;
    int n = 0;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        // A comma goes before every third digit counted from the right, never before the first one
        // placed: 1234567 gives 1,234,567.
        if (n && n % 3 == 0) out.insert(out.begin(), ',');
        out.insert(out.begin(), *it);
        ++n;
    }
    return out;
}

namespace {
std::string RightAlign(const std::string& s, size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}
}  // namespace

std::string FormatSize11(int64_t bytes) {
    if (bytes < 0) bytes = 0;
    if (bytes < 1000000000) return RightAlign(WithCommas(static_cast<uint64_t>(bytes)), 11);
    // Past the picture's nine digits the size is told in the first binary unit
    // that keeps it to eight ("10,485,760K" for 10 GiB): a host file can be that large.
    uint64_t value = static_cast<uint64_t>(bytes);
    // Each step divides by 1024 and stops at the first unit that keeps eight digits:
    // 10,737,418,240 bytes becomes 10,485,760, so the result is "10,485,760K", exactly 11 columns.
    for (const char unit : {'K', 'M', 'G', 'T'}) {
        value /= 1024;
        if (value <= 99999999) return RightAlign(WithCommas(value) + unit, 11);
    }
    return "***,***,***";
}

std::string FormatK(int64_t bytes) {
    // When k has ten digits, the byte count is shown with FormatSize11's own unit, led by a blank,
    // so both branches are 12 columns wide.
    const int64_t k = bytes < 0 ? 0 : bytes / 1024;
    // Past the digits the size carries its own unit.
    return k < 1000000000 ? FormatSize11(k) + "k" : " " + FormatSize11(bytes);
}

std::string FormatEntryDate(uint16_t dosDate) {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Day in bits 0-4, month in 5-8, years since 1980 in 9-15: 0x1C25 gives "Jan  5, 1994 ".
    const int day = dosDate & 0x1F, month = (dosDate >> 5) & 0x0F, year = 1980 + (dosDate >> 9);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s %2d, %d", month >= 1 && month <= 12 ? kMonths[month - 1] : "???", day, year);
    std::string s = buf;
    s.resize(13, ' ');
    return s;
}

std::string FormatEntryTime(uint16_t dosTime) {
    // Seconds are stored in two-second steps; hour 0 shows as 12a and hour 13 as " 1" with p.
    const int hour = dosTime >> 11, minute = (dosTime >> 5) & 0x3F, second = (dosTime & 0x1F) * 2;
    const int dial = hour % 12 == 0 ? 12 : hour % 12;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d:%02d:%02d%c", dial, minute, second, hour >= 12 ? 'p' : 'a');
    return buf;
}

std::string FormatAttributes(uint8_t attr) {
    std::string s;
    s += (attr & 0x80) ? 's' : ' ';
    s += (attr & 0x20) ? 'A' : ' ';
    s += (attr & 0x02) ? 'H' : ' ';
    s += (attr & 0x04) ? 'S' : ' ';
    s += (attr & 0x01) ? 'R' : ' ';
    return s;
}

int PanelWindowBottom(int panelSize, int rows) {
    switch (panelSize) {
        case 1: return rows < 26 ? 10 : 15;
        case 3: return rows - 1;
        default: return rows < 26 ? 19 : rows - 15;
    }
}

const char* ModeName(uint8_t mode) {
    switch (mode) {
        case kPanelFiles: return "Files";
        case kPanelBrief: return "Files (Brief)";
        case kPanelInfo: return "Info";
        case kPanelQuickView: return "QuickView";
        case kPanelArchive: return "Archive";
        default: return "";
    }
}

std::string PanelTitle(uint8_t mode, bool active, int padTo) {
    std::string t = "\xB5";
    t += active ? '\x10' : ' ';
    t += ModeName(mode);
    t += active ? '\x11' : ' ';
    t += "\xC6";
    if (static_cast<int>(t.size()) < padTo) t.append(static_cast<size_t>(padTo) - t.size(), '\xCD');
    return t;
}

std::string FitWithMark(const std::string& text, size_t width) {
    if (text.size() <= width) return text;
    std::string s = text.substr(0, width);
    // The mark overwrites the last kept byte, so the result is exactly width long.
    if (width > 0) s[width - 1] = '\xAF';
    return s;
}

}  // namespace wyn
