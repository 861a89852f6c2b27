/*
 * Edits the UnZip settings of a configuration record in a form: a boxed flag for expanding
 * directories and an uppercased output path of up to 38 columns. All edits go to a copy, which
 * replaces the caller's record only when the form is accepted, so a cancelled dialog leaves
 * working as it was.
 */
#include "common/ui/dialogs.h"
#include "kit/form.h"
#include "kit/window.h"
#include "setup/settings_dialogs.h"
#include "setup/setup_form.h"

namespace wyn {

bool EditUnzip(Dialogs& dialogs, ConfigRecord& working) {
    ConfigRecord copy = working;
    Window box(dialogs.input().host().console.Video(), 10, 6, 70, 14, SetupDialogStyle("Configure UnZip", 11));
    box.WriteAt(13, 8, "  [ ] Expand Directories", kSetupTextAttr);
    box.WriteAt(13, 10, "Output Path: ", kSetupTextAttr);

    Form form(dialogs.input());
    PrepareSetupForm(form, dialogs);
    bool expand = copy.UnzipWithDirectories != 0;
    // The field covers the brackets drawn with the label.
    const int expandField = form.AddBool(15, 8, expand, BoolStyle::Boxed, &expand);
    TextFieldOptions path;
    path.width = 38;
    path.upper = true;
    form.AddText(26, 10, copy.UnzipOutputPath, path, &copy.UnzipOutputPath);
    AddOkCancel(form, 28, 12, 41, 12);
    if (!form.Run().accepted) return false;
    // The flag is written back only when its field changed, so a stored value other than 0 or 1
    // survives a dialog that left it alone.
    if (form.Changed(expandField)) copy.UnzipWithDirectories = expand ? 1 : 0;
    working = copy;
    return true;
}

}  // namespace wyn
