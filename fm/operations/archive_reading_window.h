// The notice shown while an archive is read whole to be listed (a large
// compressed tar takes seconds): it appears only once the reading has taken more
// than a moment, so quick listings never flash it, shows how much has been read,
// and Esc stops the reading.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "fm/archive/host_archive_reader.h"
#include "fm/operation_support/op_ui.h"
#include "fm/operation_support/reading_views.h"

namespace wyn {

class ArchiveReadingWindow {
public:
    // name: the archive as the panel shows it. quietMs: how long the reading goes on
    // before the notice appears and the keyboard is looked at.
    ArchiveReadingWindow(OpUi& ui, std::string name, int quietMs = 300)
        : ui_(ui), name_(std::move(name)), showFrom_(std::chrono::steady_clock::now() + std::chrono::milliseconds(quietMs)) {}
    ArchiveReadingWindow(const ArchiveReadingWindow&) = delete;
    ArchiveReadingWindow& operator=(const ArchiveReadingWindow&) = delete;

    // The watch for the reader; it refers to this window, which must outlive the reading.
    ArchiveReadWatch Watch();
    // Takes the notice off the screen (before the panels are drawn again).
    void Close() { view_.reset(); }
    bool Stopped() const { return stopped_; }

private:
    bool Report(uint64_t done, uint64_t total);

    OpUi& ui_;
    std::string name_;
    std::chrono::steady_clock::time_point showFrom_;
    int shownPercent_ = -1;
    bool stopped_ = false;
    std::unique_ptr<ReadingView> view_;
};

}  // namespace wyn
