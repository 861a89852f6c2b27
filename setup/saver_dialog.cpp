/*
 * Edits the screen saver's delay, kind and external command on a copy of working, which replaces
 * working only on OK.
 */
#include <algorithm>

#include "common/ui/dialogs.h"
#include "kit/form.h"
#include "kit/window.h"
#include "setup/settings_dialogs.h"
#include "setup/setup_form.h"

namespace wyn {

bool EditScreenSaver(Dialogs& dialogs, ConfigRecord& working) {
    ConfigRecord copy = working;
    Window box(dialogs.input().host().console.Video(), 10, 4, 70, 16, SetupDialogStyle("Configure Screen Saver", 11));
    box.WriteAt(13, 6, "Activate after xx minutes (0 = never).", kSetupTextAttr);
    box.WriteAt(13, 8, "   ( ) Snake", kSetupTextAttr);
    box.WriteAt(13, 9, "   ( ) Falling Stone", kSetupTextAttr);
    box.WriteAt(13, 10, "   ( ) External", kSetupTextAttr);
    box.WriteAt(13, 12, "External command: ", kSetupTextAttr);

    Form form(dialogs.input());
    PrepareSetupForm(form, dialogs);
    long minutes = copy.SaverMinutes;
    // A two-digit field limited to 0..60 minutes.
    const int minutesField = form.AddNumber(28, 6, 2, minutes, 0, 60, &minutes);
    // Kinds outside 1..3 run the Falling Stone, so that is the mark they show.
    int kind = copy.SaverType >= 1 && copy.SaverType <= 3 ? copy.SaverType - 1 : 1;
    const int kindField = form.AddRadio({{17, 8}, {17, 9}, {17, 10}}, kind, &kind);
    TextFieldOptions text;
    text.width = 38;
    // The command is bound straight to the copy, so it is taken on every OK, while minutes and
    // kind are written only when changed.
    form.AddText(31, 12, copy.SaverCommand, text, &copy.SaverCommand);
    AddOkCancel(form, 28, 14, 41, 14);
    if (!form.Run().accepted) return false;
    // Clamped again before narrowing to a byte, so the stored minutes stay in 0..60.
    if (form.Changed(minutesField)) copy.SaverMinutes = static_cast<uint8_t>(std::clamp(minutes, 0L, 60L));
    // Radio index 0..2 maps to stored kinds 1..3: Snake, Falling Stone, External.
    if (form.Changed(kindField)) copy.SaverType = static_cast<uint8_t>(kind + 1);
    working = copy;
    return true;
}

}  // namespace wyn
