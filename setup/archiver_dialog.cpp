/*
 * Shows a form for one archiver's command lines, compression modifiers and minimum RAM, and
 * changes the caller's configuration only when the form is accepted.
 */
#include <string>

#include "common/ui/dialogs.h"
#include "kit/form.h"
#include "kit/window.h"
#include "setup/settings_dialogs.h"
#include "setup/setup_form.h"

namespace wyn {

bool EditArchiver(Dialogs& dialogs, ConfigRecord& working, int archiver) {
    // An index out of range returns false without opening a dialog.
    if (archiver < 0 || archiver >= static_cast<int>(ConfigRecord::kArchiverCount)) return false;
    static constexpr const char* kNames[] = {"ARC", "ARJ", "LZH", "ZIP"};
    static constexpr const char* kCommandLabels[ArchiverEntry::kCommandCount] = {
        "                     Add Command:", "              Add w/dirs Command:",
        "       Move into Archive Command:", "Move w/dirs into Archive Command:",
        "                 Extract Command:", "          Extract w/dirs Command:",
        "            Delete Files Command:",
    };
    static constexpr const char* kModifierLabels[ArchiverEntry::kModifierCount] = {
        "       Best Compression Modifier:", "    Fastest Compression Modifier:",
        "       Auto Compression Modifier:", "          Response File Modifier:",
    };
    // Fields edit a copy of the whole record, so Cancel leaves working as it was. working is
    // replaced only after the form is accepted.
    ConfigRecord copy = working;
    ArchiverEntry& entry = copy.Archivers[static_cast<size_t>(archiver)];
    const std::string title = std::string("Configure ") + kNames[archiver] + " Archiver";
    Window box(dialogs.input().host().console.Video(), 1, 4, 80, 21, SetupDialogStyle(title, 11));

    Form form(dialogs.input());
    PrepareSetupForm(form, dialogs);
    // Each label and field takes the next row, so the RAM field lands on the row after the last
    // modifier.
    int row = 6;
    TextFieldOptions command;
    command.width = 40;
    for (int i = 0; i < ArchiverEntry::kCommandCount; ++i, ++row) {
        box.WriteAt(3, row, kCommandLabels[i], kSetupTextAttr);
        std::string& value = entry.commands[static_cast<size_t>(i)];
        // The field starts from the same string it writes into, so editing changes the copy in
        // place.
        form.AddText(38, row, value, command, &value);
    }
    TextFieldOptions modifier;
    modifier.width = 10;
    for (int i = 0; i < ArchiverEntry::kModifierCount; ++i, ++row) {
        box.WriteAt(3, row, kModifierLabels[i], kSetupTextAttr);
        std::string& value = entry.modifiers[static_cast<size_t>(i)];
        form.AddText(38, row, value, modifier, &value);
    }
    box.WriteAt(3, row, "       Minimum RAM Needed (in K):", kSetupTextAttr);
    long ram = entry.minimumRamK;
    // The field is three digits wide and accepts 0 to 640. It is written back only if changed, and
    // the narrowing to uint16_t holds any value in that range.
    const int ramField = form.AddNumber(38, row, 3, ram, 0, 640, &ram);
    AddOkCancel(form, 28, 19, 41, 19);
    if (!form.Run().accepted) return false;
    if (form.Changed(ramField)) entry.minimumRamK = static_cast<uint16_t>(ram);
    working = copy;
    return true;
}

}  // namespace wyn
