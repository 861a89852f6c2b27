// Find file(s) on the screen: the dialog, the progress lines in the same
// window, the "Sorting files..." notice and the list of found files.
#pragma once

#include <memory>
#include <optional>

#include "fm/operations/find_files.h"
#include "kit/window.h"

namespace wyn {

class ScreenFindDialogs final : public FindDialogs {
public:
    explicit ScreenFindDialogs(OpScreen& screen);
    ~ScreenFindDialogs() override;

    std::optional<FindRequest> Ask() override;
    FindView* Progress(const FindRequest& request) override;
    void Sorting() override;
    std::optional<size_t> Choose(const std::vector<FindResult>& results, const std::string& title) override;

    // The window's top row for the screen's height.
    static int Top(int screenRows) { return screenRows / 2 - 7; }

private:
    class Lines;
    OpScreen& s_;
    int top_;
    std::optional<Window> window_;
    std::unique_ptr<Lines> lines_;
};

// "01:02:03" from seconds (a negative span shows as 00:00:00).
std::string ElapsedText(int64_t seconds);

// The command with the dialogs of the operation's OpUi (none: nothing happens).
OpResult FindCommand(OpContext& ctx);

}  // namespace wyn
