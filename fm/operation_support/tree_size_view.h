// What counting a directory tree shows: the "Tree Size" window with the
// directory being counted, the two totals, and the Ok that closes it.
#pragma once

#include <cstdint>
#include <string_view>

namespace wyn {

class TreeSizeView {
public:
    virtual ~TreeSizeView() = default;
    virtual void ShowDirectory(std::string_view path) = 0;
    virtual void ShowTotals(int64_t bytes, int64_t allocated) = 0;
    // The command's end: waits for the user's Ok.
    virtual void WaitForOk() = 0;
};

}  // namespace wyn
