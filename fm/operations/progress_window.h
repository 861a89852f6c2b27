// The progress window of the copy and move commands: source and target with
// their sizes, the totals with what remains, and the percentage bar. It is
// drawn inside the command's own dialog window, which it clears first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "fm/operations/copy_engine.h"

namespace wyn {

class Dialogs;
class Window;
class ColourTable;
class Dos;

// Fixed geometry: columns 8 to 72, rows T to T+14 with T = rows / 2 - 7.
constexpr int kProgressLeft = 8, kProgressRight = 72;
inline int ProgressTop(int screenRows) { return screenRows / 2 - 7; }

class ProgressWindow final : public CopyView {
public:
    // present: brings the terminal up to date (it is otherwise only when the program waits for a key).
    // The paths are shown as dos shows them (by their host names in the Long names mode).
    ProgressWindow(Window& window, Dialogs& dialogs, const ColourTable& colours, const Dos& dos,
                   std::function<void()> present);
    void Show(const CopyProgress& p, int64_t fileSize, int64_t written) override;

private:
    void Put(int col, int row, const std::string& text, int width = 0);
    void PutPath(int row, const std::string& dosPath);

    Window& window_;
    Dialogs& dialogs_;
    const Dos& dos_;
    uint8_t text_;
    int top_;
    std::function<void()> present_;
    std::optional<int32_t> barShown_;
};

}  // namespace wyn
