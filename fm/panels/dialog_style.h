// How WynFM's small dialogs look and behave: the "Function" colours for the
// window, fields and buttons, and F1 (with Alt-C where asked) in every form.
#pragma once

#include <functional>

#include "kit/form.h"
#include "kit/window.h"

namespace wyn {

class ColourTable;

// Shows a help topic (F1 in a dialog).
using HelpCallback = std::function<void(int topic)>;

FormColours DialogColours(const ColourTable& c);
WindowStyle DialogStyle(const ColourTable& c, const char* title, int titleCol, TitleBrackets brackets);
// F1 shows the dialog's help topic; Alt-C, where asked, acts as Esc.
KeyHook HelpHook(const HelpCallback& help, int topic, bool altCIsEsc);

}  // namespace wyn
