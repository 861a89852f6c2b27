// A child's output is outside bytes: painted on the DOS screen in pieces of any
// size, it never moves the cursor out of the window.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fm/shell/dos_screen_feed.h"
#include "fm/shell/window_painter.h"
#include "platform/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace wyn;
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 32;
    // A window inside the screen, as archivers get one, or the whole screen.
    const bool whole = data[0] & 0x80;
    VideoModel video(25);
    const int left = whole ? 0 : 5, top = whole ? 0 : 4, right = whole ? 79 : 74, bottom = whole ? 24 : 20;
    WindowPainter painter(video, left, top, right, bottom, 0x07);
    DosScreenFeed feed(painter);
    std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
    while (!in.empty()) {
        const size_t n = std::min(piece, in.size());
        feed.Feed(in.substr(0, n));
        in.remove_prefix(n);
        // One column past the right edge is the place a full line waits to wrap from.
        if (painter.Col() < left || painter.Col() > right + 1 || painter.Row() < top || painter.Row() > bottom)
            std::abort();
    }
    return 0;
}
