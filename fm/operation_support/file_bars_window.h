// The progress window of the commands that work through a list of files and
// may wipe them (delete, encrypt): the current file and one bar for the files
// done, plus a bar for the current file's bytes when wiping makes removing a
// file take time of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "kit/window.h"

namespace wyn {

class ColourTable;
class Dialogs;

// 1: one bar (no wipe); 2: two bars, one file; 3: two bars, several files.
uint8_t FileBarsLayout(uint8_t wipeMethod, int files);

class FileBarsWindow {
public:
    FileBarsWindow(VideoModel& video, Dialogs& dialogs, const ColourTable& colours, std::string_view title,
                   uint8_t layout, int files);

    // The path after "Current File:", shortened to 42 columns.
    void ShowPath(std::string_view path);
    // Redraws only the bars whose look changes, so calling it per block costs little.
    void ShowProgress(int filesDone, int files, uint64_t bytesDone, uint64_t bytesTotal);

    int Top() const { return window_.Top(); }
    int Bottom() const { return window_.Bottom(); }

private:
    struct Bar {
        int row;
        std::optional<uint32_t> shown;  // the last value drawn, in 1/1000ths
    };
    void DrawBar(Bar& bar, uint64_t done, uint64_t total);

    Dialogs& dialogs_;
    uint8_t layout_;
    uint8_t textAttr_;
    Window window_;
    std::optional<Bar> fileBar_;
    Bar filesBar_;
};

}  // namespace wyn
