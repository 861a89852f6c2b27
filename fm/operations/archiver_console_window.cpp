/*
 * Shows an external archiver's run on the operation's screen: the constructor opens a frameless
 * window over the whole screen, writes the title bar on row 1 and sets the cursor to row 2, and
 * each Write paints text from the screen cursor within the rows below.
 */
#include "fm/operations/archiver_console_window.h"

#include <string>

#include "fm/operation_support/op_ui.h"
#include "fm/shell/window_painter.h"
#include "kit/input.h"
#include "kit/window.h"

namespace wyn {

namespace {

class ArchiverConsoleWindow final : public ArchiverConsole {
public:
    ArchiverConsoleWindow(OpScreen& screen, std::string_view title)
        : screen_(screen), window_(screen.video, 1, 1, VideoModel::kCols, screen.video.Rows(), ConsoleStyle()) {
        VideoModel& v = screen_.video;
        // Centres the title: a 30-character title gets 25 blanks before it, and resize pads the
        // bar to 80.
        std::string bar((80 - title.size()) / 2, ' ');
        bar += title;
        bar.resize(80, ' ');
        v.WriteText(1, 1, bar, kArchiverTitleAttr);
        v.SetCursor(1, 2);
    }

    void Write(std::string_view text) override {
        VideoModel& v = screen_.video;
        // Rows 2..(rows - 1), where the archiver's own output goes.
        WindowPainter painter(v, 0, 1, 79, v.Rows() - 2, kArchiverConsoleAttr);
        painter.TakeScreenCursor();
        painter.Write(text);
    }
    // One-based last row, matching the painter's zero-based bottom of Rows() - 2; 25 rows give 24.
    int Bottom() const override { return screen_.video.Rows() - 1; }
    void WaitForKey() override { screen_.input.ReadKeyOrMouse(); }

private:
    static WindowStyle ConsoleStyle() {
        WindowStyle style;
        style.frame = FrameKind::None;
        style.frameAttr = style.textAttr = kArchiverConsoleAttr;
        return style;
    }

    OpScreen& screen_;
    Window window_;
};

}  // namespace

std::unique_ptr<ArchiverConsole> OpenArchiverConsoleWindow(OpScreen& screen, std::string_view title) {
    return std::make_unique<ArchiverConsoleWindow>(screen, title);
}

}  // namespace wyn
