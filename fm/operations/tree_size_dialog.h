// The "Tree Size" window, as the screen shows it for the tree size count.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "fm/operation_support/tree_size_view.h"

namespace wyn {

struct OpScreen;
class Window;

// The "Tree Size" window: the directory being counted and the two totals.
class TreeSizeWindow final : public TreeSizeView {
public:
    explicit TreeSizeWindow(OpScreen& screen);
    ~TreeSizeWindow() override;
    TreeSizeWindow(const TreeSizeWindow&) = delete;
    TreeSizeWindow& operator=(const TreeSizeWindow&) = delete;

    int Top() const { return top_; }
    void ShowDirectory(std::string_view path) override;
    void ShowTotals(int64_t bytes, int64_t allocated) override;
    // The command's end: the Ok button (O, Alt+O, Enter or Esc close it).
    void WaitForOk() override;

private:
    OpScreen& screen_;
    int top_;
    std::unique_ptr<Window> window_;
};

}  // namespace wyn
