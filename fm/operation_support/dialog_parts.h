// Pieces shared by the operations' own dialogs: the boxed window style, the
// form colours and the help keys.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "common/config/colour_table.h"
#include "kit/form.h"
#include "kit/window.h"
#include "fm/operation_support/file_questions.h"

namespace wyn {

WindowStyle BoxStyle(const ColourTable& c, Colour window, Colour text, const char* title, int titleCol);
FormColours ColoursOf(const ColourTable& c, Colour text, Colour buttons, Colour hilight);
// F1, Shift+F1 and Alt+F1 show the topic, Ctrl+F1 the index (-1).
KeyHook HelpKeys(const std::function<void(int)>& help, int topic);

struct OpScreen;
// A window (left, top, right, bottom) with one line of text centred on its
// inner row `line`, sent to the terminal at once: the work it announces waits
// for no key, which is when the screen is sent otherwise.
std::unique_ptr<OpNotice> ShowNoticeWindow(OpScreen& s, int left, int top, int right, int bottom,
                                           const WindowStyle& style, int line, std::string_view text, uint8_t attr);

}  // namespace wyn
