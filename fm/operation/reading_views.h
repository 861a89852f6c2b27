// What the long reads show while they go on: the "Wyn Tree" window of a scan
// of a drive's directories, and the notice of an archive read whole to be
// listed. The program draws them; tests record them.
#pragma once

#include <string_view>

namespace wyn {

class TreeScanView {
public:
    virtual ~TreeScanView() = default;
    // The directory being read and the part of the tree behind the scan, 0 to 1.
    virtual void Show(std::string_view dir, double done) = 0;
    // Only the part behind the scan (1 at its end).
    virtual void ShowDone(double done) = 0;
};

class ArchiveReadingView {
public:
    virtual ~ArchiveReadingView() = default;
    // How much of the archive has been read, 0 to 100.
    virtual void ShowPercent(int percent) = 0;
};

}  // namespace wyn
