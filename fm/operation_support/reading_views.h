// What the long reads show while they go on: the "Wyn Tree" window of a scan
// of a drive's directories, and the notice of an archive read whole to be
// listed. Both are one kind of view, asked for by one call; the program draws
// each, tests record them.
#pragma once

#include <cstdint>
#include <string_view>

namespace wyn {

enum class ReadingKind : uint8_t {
    TreeScan,  // the "Wyn Tree" window: the directory being read and how far the scan has come
    Archive,   // the notice of the archive named when it opens: how much of it has been read
};

class ReadingView {
public:
    virtual ~ReadingView() = default;
    // The place being read now (empty: the one shown stays) and how far the
    // read has come, 0 to 1.
    virtual void Show(std::string_view place, double done) = 0;
};

}  // namespace wyn
