// The delete commands' progress window on the screen: one bar (files done)
// for a plain erase, two bars (the current file's passes and the files done)
// for the wipes. The encryption commands show it too, under their own title.
#pragma once

#include <cstdint>
#include <optional>

#include "fm/operation_support/delete_progress.h"
#include "fm/operation_support/file_bars_window.h"

namespace wyn {

struct OpScreen;

class DeleteWindow final : public DeleteView {
public:
    // No title: the one of the delete commands for the wipe method.
    explicit DeleteWindow(OpScreen& screen, const char* title = nullptr) : screen_(screen), title_(title) {}

    void Open(int count, WipeMethod method) override;
    void ShowFile(std::string_view fullPath) override;
    void Update(int filesDone, int count, int64_t bytesDone, int64_t bytesTotal) override;
    void Close() override { window_.reset(); }

private:
    // The terminal is otherwise only brought up to date when the program waits for a key.
    void Show(bool now);

    OpScreen& screen_;
    const char* title_;
    std::optional<FileBarsWindow> window_;
    std::optional<uint64_t> lastShownMs_;
};

// The window's title for a wipe method.
const char* DeleteWindowTitle(WipeMethod method);

}  // namespace wyn
