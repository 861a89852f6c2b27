/*
 * Builds, from a ColourTable, the pieces every operation dialog shares. These are the
 * double-framed shadowed window style, the form's field and button attributes with yellow hot
 * letters, and a key hook that routes the F1 family to a help callback.
 */
#include "fm/operation/dialog_parts.h"

#include "kit/input.h"

namespace wyn {

namespace {

// The background nibble is kept and the foreground becomes yellow (0x0E), so 0x1F becomes 0x1E.
uint8_t WithYellow(uint8_t attr) { return static_cast<uint8_t>((attr & 0xF0) | 0x0E); }

}  // namespace

// A focused field and a focused button share the hilight attribute.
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
    // The callback and topic are copied into the hook. An F1 key is consumed even with no
    // callback, while any other key returns the default result and goes on to the form.
    return [help, topic](Form&, uint8_t& k) -> HookResult {
        if (k == key::kF1 || k == key::kShiftF1 || k == key::kAltF1 || k == key::kCtrlF1) {
            if (help) help(k == key::kCtrlF1 ? -1 : topic);
            return {HookAction::Handled};
        }
        return {};
    };
}

}  // namespace wyn
