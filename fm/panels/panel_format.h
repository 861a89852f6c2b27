// Texts the panels show: sizes with commas, k values, entry dates, times and
// attribute letters, titles and the panel window's height.
#pragma once

#include <cstdint>
#include <string>

namespace wyn {

// "1,234,567": digits in groups of three.
std::string WithCommas(uint64_t v);
// Right-aligned in 11: "1,234,567"; 1,000,000,000 and more do not fit the digits and
// are told in binary units: "10,485,760K" for 10 GiB.
std::string FormatSize11(int64_t bytes);
// Bytes / 1024 in the same format, followed by "k".
std::string FormatK(int64_t bytes);
// "Jan  5, 1994 " style date padded to 13 from a packed DOS date.
std::string FormatEntryDate(uint16_t dosDate);
// "12:05:09a" from a packed DOS time.
std::string FormatEntryTime(uint16_t dosTime);
// "sAHSR" letters, a blank where the bit is clear.
std::string FormatAttributes(uint8_t attr);
// Bottom row of the panel window for a panel size (1..3) and screen rows.
int PanelWindowBottom(int panelSize, int screenRows);
// "╡►Files◄╞═══" etc. (CP437), padded with "═" to width.
std::string PanelTitle(uint8_t mode, bool active, int padTo);
const char* ModeName(uint8_t mode);
// Text fitted to width: cut, with its last shown character replaced by "»" when longer.
std::string FitWithMark(const std::string& text, size_t width);

}  // namespace wyn
