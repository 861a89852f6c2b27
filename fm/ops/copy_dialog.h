// The destination dialog of the copy and move commands: one field with the
// destination, Ok, Tree (the directory tree picker) and Cancel. After Ok the
// same window turns into the progress window the operation runs in.
#pragma once

#include <memory>
#include <string>

namespace wyn {

class CopyView;
struct OpScreen;
struct OpContext;

struct DestinationRequest {
    const char* title = "";  // "Copy Files", shown as "╡ Copy Files ╞"
    std::string prompt;      // "Copy 3 files to:"
    int helpTopic = 500;
    // Renaming a directory: a 12-column field right after the prompt, no Tree button.
    bool directoryRename = false;
};

// What the copy and move commands need from the screen; tests script it.
class CopyDialogs {
public:
    virtual ~CopyDialogs() = default;
    // Edits path (the session's TargetPath); true for Ok.
    virtual bool AskDestination(const DestinationRequest& request, std::string& path) = 0;
    // The dialog's window as the progress window, once Ok was given; null without a screen.
    virtual CopyView* Progress() = 0;
    // Closes the window (the panels are re-read next).
    virtual void Close() = 0;
};

// The program's dialogs over the operation's screen. The Tree button, F9 and
// Alt+T pick a directory from the stored tree; Ctrl+F9 rescans it first.
class ScreenCopyDialogs final : public CopyDialogs {
public:
    explicit ScreenCopyDialogs(OpContext& ctx);
    ~ScreenCopyDialogs() override;
    bool AskDestination(const DestinationRequest& request, std::string& path) override;
    CopyView* Progress() override;
    void Close() override;

private:
    struct State;
    OpContext& ctx_;
    std::unique_ptr<State> state_;
};

}  // namespace wyn
