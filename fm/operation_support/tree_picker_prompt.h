// The question the directory tree picker asks: the drive's tree as lines, the
// line it starts on, and which of its two places it opens in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace wyn {

enum class TreePickerPlace : uint8_t {
    ChangeDirectory,  // Tree CD, in the middle of the screen
    CopyDestination,  // the Tree button of the copy and move dialog, to its right
};

struct TreePickerPrompt {
    TreePickerPlace place = TreePickerPlace::ChangeDirectory;
    std::string title;  // "Directory Tree - Drive C:"
    int32_t count = 0;  // lines
    int32_t start = 1;  // the line the bar starts on (1-based)
    // Line n (1-based): "\" for the root, then "├──A", "│  └──X", ...
    std::function<void(int32_t n, std::string& text)> lineText;
};

}  // namespace wyn
