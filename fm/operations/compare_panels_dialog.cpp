/*
 * Shows a fixed message window while the panels are compared. The window stays on screen for as
 * long as the returned notice lives, and disappears when the notice is destroyed.
 */
#include "fm/operations/compare_panels_dialog.h"

#include <optional>

#include "common/config/colour_table.h"
#include "kit/window.h"
#include "platform/video.h"

namespace wyn {

namespace {

class ComparingNoticeWindow final : public OpNotice {
public:
    explicit ComparingNoticeWindow(OpScreen& s) {
        const int top = s.video.Rows() / 2 - 4;
        WindowStyle style;
        style.frameAttr = style.textAttr = s.colours.Attr(Colour::MessageWindow);
        window_.emplace(s.video, 15, top, 65, top + 6, style);
        window_->WriteCentred(3, "Comparing panels...Please wait...", style.textAttr);
    }

private:
    // Held as an optional so the window can be built in the constructor body once its top row has
    // been computed.
    std::optional<Window> window_;
};

}  // namespace

std::unique_ptr<OpNotice> ShowComparingNotice(OpScreen& screen) { return std::make_unique<ComparingNoticeWindow>(screen); }

}  // namespace wyn
