#include "setup/setup_form.h"

#include <string>

#include "common/ui/dialogs.h"
#include "kit/input.h"

namespace wyn {

WindowStyle SetupDialogStyle(std::string_view title, int titleCol) {
    WindowStyle s;
    s.frame = FrameKind::Single;
    s.frameAttr = kSetupFrameAttr;
    s.textAttr = kSetupTextAttr;
    s.title = std::string(title);
    s.brackets = TitleBrackets::SingleTee;
    s.titleCol = titleCol;
    return s;
}

WindowStyle SetupBoxStyle(std::string_view title, int titleCol, uint8_t frameAttr, uint8_t textAttr) {
    WindowStyle s;
    s.frame = FrameKind::Double;
    s.frameAttr = frameAttr;
    s.textAttr = textAttr;
    s.title = std::string(title);
    s.brackets = TitleBrackets::Tee;
    s.titleCol = titleCol;
    return s;
}

void PrepareSetupForm(Form& form, Dialogs& dialogs) {
    FormColours c;
    c.field = kSetupFrameAttr;
    c.fieldFocus = kSetupTextAttr;
    form.SetColours(c);
    form.SetEnterMovesToNext(true);
    form.SetKeyHook([&dialogs](Form& f, uint8_t& k) -> HookResult {
        if (k == key::kF1) return {HookAction::Handled};
        if (k == key::AltLetter('c')) return {HookAction::Cancel};
        // Esc is pressed to leave as often as to throw away: with a change made it
        // asks, and only Cancel (Alt-C) drops changes at once. Nobody can answer
        // once the input has closed.
        if (k == key::kEsc && f.AnyChanged() && !f.GetInput().InputClosed()) {
            switch (dialogs.AskYesNoCancel(kKeepChangesQuestion, true, 0)) {
                case 0: return {HookAction::Accept};
                case 1: return {HookAction::Cancel};
                default: return {HookAction::Handled};
            }
        }
        return {};
    });
}

}  // namespace wyn
