#include "fm/view/status_host_name.h"

#include "kit/text_cells.h"

namespace wyn {

void ShowHostNameAfter(VideoModel& v, int row, size_t textLength, std::string_view host, int lastCol, uint8_t attr) {
    const int col = static_cast<int>(textLength) + 4;
    // A name needs a cell of its own at least, and one more to show more than "»".
    if (host.empty() || col + 1 > lastCol) return;
    WriteCellsFitted(v, col, row, DecodeCells(host, TextEncoding::Utf8), static_cast<size_t>(lastCol - col + 1), attr);
}

}  // namespace wyn
