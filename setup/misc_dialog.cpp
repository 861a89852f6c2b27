/*
 * Edits six yes/no switches through a table that pairs each label with a member pointer, so every
 * switch gets a label and a Yes/No field on the same row. The form works on bool copies of the
 * stored bytes. On OK only the switches the user changed are written back as 0 or 1 into a copy of
 * working, which then replaces working.
 */
#include "common/ui/dialogs.h"
#include "kit/form.h"
#include "kit/window.h"
#include "setup/settings_dialogs.h"
#include "setup/setup_form.h"

namespace wyn {

bool EditMiscellaneous(Dialogs& dialogs, ConfigRecord& working) {
    ConfigRecord copy = working;
    struct Switch {
        const char* label;
        uint8_t ConfigRecord::*field;
    };
    static constexpr Switch kSwitches[] = {
        {"           Allow ChDir:", &ConfigRecord::AllowChDir},
        {"     Show Hidden Files:", &ConfigRecord::ShowHiddenFiles},
        {"   Allow File Toggling:", &ConfigRecord::AllowFileToggling},
        {"     Toggle Moves Down:", &ConfigRecord::ToggleMovesDown},
        {"Delete Defaults to Yes:", &ConfigRecord::DeleteDefaultsToYes},
        {" Use Wyn's DIR command:", &ConfigRecord::UseBuiltinDir},
    };
    constexpr int kCount = sizeof kSwitches / sizeof kSwitches[0];
    Window box(dialogs.input().host().console.Video(), 10, 4, 70, 17, SetupDialogStyle("Miscellanious Configuration", 11));
    Form form(dialogs.input());
    PrepareSetupForm(form, dialogs);
    bool values[kCount];
    int fields[kCount];
    for (int i = 0; i < kCount; ++i) {
        box.WriteAt(13, 6 + i, kSwitches[i].label, kSetupTextAttr);
        // Any non-zero stored byte shows as Yes.
        values[i] = copy.*kSwitches[i].field != 0;
        fields[i] = form.AddBool(37, 6 + i, values[i], BoolStyle::YesNo, &values[i]);
    }
    AddOkCancel(form, 30, 15, 42, 15);
    // Cancel returns false with working untouched.
    if (!form.Run().accepted) return false;
    // A switch left alone keeps its stored byte, whatever it was.
    for (int i = 0; i < kCount; ++i)
        if (form.Changed(fields[i])) copy.*kSwitches[i].field = values[i] ? 1 : 0;
    working = copy;
    return true;
}

}  // namespace wyn
