// What the viewers need from the rest of the program: input, the dialog boxes,
// the help display and the settings that outlive one viewer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/input.h"

namespace wyn {

// The boxes a viewer opens. The program supplies them from its window and form kits;
// tests supply scripted ones.
class ViewerDialogs {
public:
    virtual ~ViewerDialogs() = default;
    // An input field of width columns at (col, row) that takes any character;
    // returns what was typed as UTF-8, "" on Esc.
    virtual std::string ReadField(int col, int row, int width) = 0;
    // The centred message box; "|" separates its lines.
    virtual void ShowMessage(std::string_view text) = 0;
    // A topic of the program's help file.
    virtual void ShowHelp(int topic) = 0;
};

// Settings that last for the whole program run.
struct ViewerSettings {
    uint8_t tabSize = 8;  // changed only by F8
};

struct ViewerContext {
    Input& input;
    ViewerDialogs& dialogs;
    ViewerSettings& settings;
    uint8_t statusColour = 0x1F;  // the configured "Status Bar" colour
};

}  // namespace wyn
