// The real name of a file the viewer or editor shows under an alias, on its
// status row after the path and line count, so the user sees which file it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wyn {

class VideoModel;

// Writes host (UTF-8, each character in its own cell) on a row that holds
// textLength characters of status text: three blanks after them, cut with "»" at
// column lastCol. Nothing when host is empty or there is no room.
void ShowHostNameAfter(VideoModel& v, int row, size_t textLength, std::string_view host, int lastCol, uint8_t attr);

}  // namespace wyn
