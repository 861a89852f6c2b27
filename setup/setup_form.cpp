#include "setup/setup_form.h"

#include <string>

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

void PrepareSetupForm(Form& form) {
    FormColours c;
    c.field = kSetupFrameAttr;
    c.fieldFocus = kSetupTextAttr;
    form.SetColours(c);
    form.SetEnterMovesToNext(true);
    form.SetKeyHook([](Form&, uint8_t& k) -> HookResult {
        if (k == key::kF1) return {HookAction::Handled};
        if (k == key::AltLetter('c')) return {HookAction::Cancel};
        return {};
    });
}

}  // namespace wyn
