// The destination dialog of the copy and move commands on the screen: one
// field with the destination, Ok, Tree (the directory tree picker) and
// Cancel. After Ok the same window turns into the progress window the
// operation runs in.
#pragma once

#include <memory>
#include <string>

#include "fm/operation_support/copy_view.h"

namespace wyn {

struct OpContext;
struct OpScreen;

// The program's dialogs over its screen. The Tree button, F9 and Alt+T pick
// a directory from the stored tree (asked through the context's UI); Ctrl+F9
// rescans it first.
class ScreenCopyDialogs final : public CopyDialogs {
public:
    ScreenCopyDialogs(OpContext& ctx, OpScreen& screen);
    ~ScreenCopyDialogs() override;
    bool AskDestination(const DestinationRequest& request, std::string& path) override;
    CopyView* Progress() override;
    void Close() override;

private:
    struct State;
    OpContext& ctx_;
    OpScreen& screen_;
    std::unique_ptr<State> state_;
};

}  // namespace wyn
