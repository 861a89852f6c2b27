/*
 * Builds the look of WynFM's small dialogs from the colour table: form colours, a double-framed,
 * shadowed window style, and a key hook for help. Button hot letters keep their button's
 * background but take a fixed foreground.
 */
#include "fm/panels/dialog_style.h"

#include "common/config/colour_table.h"
#include "kit/input.h"

namespace wyn {

namespace {

// Keeps the background nibble of a text attribute and replaces the foreground nibble with 0x0E, so
// 0x1F becomes 0x1E.
uint8_t YellowOn(uint8_t attr) { return static_cast<uint8_t>((attr & 0xF0) | 0x0E); }

}  // namespace

FormColours DialogColours(const ColourTable& c) {
    FormColours f;
    f.field = c.Attr(Colour::FunctionText);
    f.fieldFocus = c.Attr(Colour::FunctionButtonHilight);
    f.button = c.Attr(Colour::FunctionButtons);
    f.buttonHot = YellowOn(f.button);
    f.buttonFocus = c.Attr(Colour::FunctionButtonHilight);
    f.buttonFocusHot = YellowOn(f.buttonFocus);
    return f;
}

WindowStyle DialogStyle(const ColourTable& c, const char* title, int titleCol, TitleBrackets brackets) {
    WindowStyle s;
    s.frame = FrameKind::Double;
    s.shadow = true;
    s.frameAttr = c.Attr(Colour::FunctionWindow);
    s.textAttr = c.Attr(Colour::FunctionText);
    s.title = title;
    s.titleCol = titleCol;
    s.brackets = brackets;
    return s;
}

KeyHook HelpHook(const HelpCallback& help, int topic, bool altCIsEsc) {
    // The callback is captured by value, so the hook outlives the caller's reference.
    return [help, topic, altCIsEsc](Form&, uint8_t& k) -> HookResult {
        if (k == key::kF1) {
            // F1 is consumed even when no help callback is set.
            if (help) help(topic);
            return {HookAction::Handled};
        }
        if (altCIsEsc && k == key::AltLetter('c')) return {HookAction::Cancel};
        return {};
    };
}

}  // namespace wyn
