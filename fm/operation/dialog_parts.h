// Pieces shared by the operations' own dialogs: the boxed window style, the
// form colours and the help keys.
#pragma once

#include <functional>

#include "common/config/colour_table.h"
#include "kit/form.h"
#include "kit/window.h"

namespace wyn {

WindowStyle BoxStyle(const ColourTable& c, Colour window, Colour text, const char* title, int titleCol);
FormColours ColoursOf(const ColourTable& c, Colour text, Colour buttons, Colour hilight);
// F1, Shift+F1 and Alt+F1 show the topic, Ctrl+F1 the index (-1).
KeyHook HelpKeys(const std::function<void(int)>& help, int topic);

}  // namespace wyn
