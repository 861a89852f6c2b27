// What the delete commands show and ask through the screen: the deletion
// verification dialogs with their wipe methods, and the progress window. The
// program implements them over its windows; tests script them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fm/file_services/wipe.h"

namespace wyn {

// What the deletion verification dialog shows and what the user chose there.
struct DeleteVerification {
    int count = 0;
    std::string fromLine;  // "from path C:\DIR."
    bool wipeMethods = true;  // the wipe methods are offered (not for archive members)
};
struct DeleteChoice {
    bool accepted = false;
    WipeMethod method = WipeMethod::None;
};

// What the tree deletion verification dialog shows.
struct TreeDeleteVerification {
    int64_t files = 0;
    int64_t directories = 0;  // the directory itself included
    std::string path;         // full DOS path of the directory
};

// The progress window, drawn by the program; tests and quiet callers pass none.
class DeleteView {
public:
    virtual ~DeleteView() = default;
    virtual void Open(int count, WipeMethod method) = 0;
    virtual void ShowFile(std::string_view fullPath) = 0;
    // Current-file bar: bytesDone of bytesTotal; files bar: filesDone of count.
    virtual void Update(int filesDone, int count, int64_t bytesDone, int64_t bytesTotal) = 0;
    virtual void Close() = 0;
};

}  // namespace wyn
