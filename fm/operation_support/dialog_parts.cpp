/*
 * Builds the pieces the operations' dialogs share. ColoursOf and BoxStyle turn colour-table
 * entries into form colours and a double-framed, shadowed window style. HelpKeys makes a form key
 * hook that passes the F1 keys to a help callback. ShowNoticeWindow draws a boxed one-line notice,
 * flushes it, and hands back an OpNotice that owns the box.
 */
#include "fm/operation_support/dialog_parts.h"

#include "fm/operation_support/op_ui.h"
#include "kit/input.h"
#include "platform/console.h"
#include "platform/host.h"

namespace wyn {

namespace {

// Keeps the background nibble and replaces the foreground with 0x0E, so a button's hot letter
// stands out on the button's own background: 0x70 becomes 0x7E.
uint8_t WithYellow(uint8_t attr) { return static_cast<uint8_t>((attr & 0xF0) | 0x0E); }

// Its only state is the Window, so the notice's box lives exactly as long as the OpNotice handed
// to the caller.
class NoticeWindow final : public OpNotice {
public:
    NoticeWindow(VideoModel& video, int left, int top, int right, int bottom, const WindowStyle& style)
        : window_(video, left, top, right, bottom, style) {}
    Window& Box() { return window_; }

private:
    Window window_;
};

}  // namespace

FormColours ColoursOf(const ColourTable& c, Colour text, Colour buttons, Colour hilight) {
    FormColours f;
    f.field = c.Attr(text);
    f.fieldFocus = c.Attr(hilight);
    f.button = c.Attr(buttons);
    f.buttonHot = WithYellow(f.button);
    f.buttonFocus = c.Attr(hilight);
    f.buttonFocusHot = WithYellow(f.buttonFocus);
    return f;
}

WindowStyle BoxStyle(const ColourTable& c, Colour window, Colour text, const char* title, int titleCol) {
    WindowStyle s;
    s.frame = FrameKind::Double;
    s.shadow = true;
    s.frameAttr = c.Attr(window);
    s.textAttr = c.Attr(text);
    s.title = title;
    s.titleCol = titleCol;
    return s;
}

// F1, Shift+F1 and Alt+F1 show the topic, Ctrl+F1 the index.
KeyHook HelpKeys(const std::function<void(int)>& help, int topic) {
    return [help, topic](Form&, uint8_t& k) -> HookResult {
        if (k == key::kF1 || k == key::kShiftF1 || k == key::kAltF1 || k == key::kCtrlF1) {
            // Ctrl+F1 passes -1, the index, instead of the topic. With no callback set, the key is
            // still reported as handled, so the form never sees it.
            if (help) help(k == key::kCtrlF1 ? -1 : topic);
            return {HookAction::Handled};
        }
        return {};
    };
}

std::unique_ptr<OpNotice> ShowNoticeWindow(OpScreen& s, int left, int top, int right, int bottom,
                                           const WindowStyle& style, int line, std::string_view text, uint8_t attr) {
    auto notice = std::make_unique<NoticeWindow>(s.video, left, top, right, bottom, style);
    notice->Box().WriteCentred(line, text, attr);
    s.input.host().console.Flush();
    return notice;
}

}  // namespace wyn
