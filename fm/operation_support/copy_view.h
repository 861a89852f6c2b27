// What the copy and move operations show and ask through the screen: the
// destination dialog and the progress window that dialog turns into. The
// program implements them over its windows; tests script them.
#pragma once

#include <cstdint>
#include <string>

namespace wyn {

struct CopyProgress {
    int totalFiles = 0;
    int64_t totalBytes = 0;
    int currentFile = 0;  // 1-based
    int64_t bytesDone = 0;
    std::string source;   // full DOS path being read
    std::string target;   // full DOS path being written
};

// What draws the progress; the program's is the progress window, tests pass none.
class CopyView {
public:
    virtual ~CopyView() = default;
    // Source and target with the file's size and the bytes of it written, the
    // totals with what remains, and the percentage bar; then onto the screen.
    virtual void Show(const CopyProgress& p, int64_t fileSize, int64_t written) = 0;
};

struct DestinationRequest {
    const char* title = "";  // "Copy Files", shown as "╡ Copy Files ╞"
    std::string prompt;      // "Copy 3 files to:"
    int helpTopic = 500;
    // Renaming a directory: a 12-column field right after the prompt, no Tree button.
    bool directoryRename = false;
};

// The destination dialog of one copy or move command and its progress window.
class CopyDialogs {
public:
    virtual ~CopyDialogs() = default;
    // Edits path (the session's TargetPath); true for Ok.
    virtual bool AskDestination(const DestinationRequest& request, std::string& path) = 0;
    // The dialog's window as the progress window, once Ok was given; null when nothing shows it.
    virtual CopyView* Progress() = 0;
    // Closes the window (the panels are re-read next).
    virtual void Close() = 0;
};

}  // namespace wyn
