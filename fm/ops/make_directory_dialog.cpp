/*
 * Shows the Create Directory dialog: a box at mid-screen with one name field and Ok and Cancel
 * buttons, run as a form. Its key hook turns Alt+C into Cancel and passes other keys to the help
 * keys. The field is 12 characters wide and long for short names. When the screen allows long
 * names it widens to kLongNameFieldWidth and accepts up to kLongNameMaxLength.
 */
#include "fm/ops/make_directory_dialog.h"

#include "common/command_table.h"
#include "common/config/colour_table.h"
#include "fm/operation/dialog_parts.h"
#include "kit/form.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/dos/dos_names.h"
#include "platform/video.h"

namespace wyn {

namespace {

constexpr int kHelpMakeDirectory = CommandHelpTopic(CommandCode::MakeDir);
// A long name shows in the room up to the buttons, and scrolls beyond it.
constexpr int kLongNameFieldWidth = 28;

}  // namespace

std::optional<std::string> AskDirectoryName(OpScreen& s, std::string_view start) {
    const ColourTable& c = s.colours;
    const int top = s.video.Rows() / 2 - 6;
    Window box(s.video, 8, top, 72, top + 6,
               BoxStyle(c, Colour::FunctionWindow, Colour::FunctionText, "Create Directory", 9));
    box.WriteAt(12, top + 3, "Directory Name:", c.Attr(Colour::FunctionText));
    Form form(s.input);
    form.SetColours(ColoursOf(c, Colour::FunctionText, Colour::FunctionButtons, Colour::FunctionButtonHilight));
    const KeyHook help = HelpKeys(s.showHelp, kHelpMakeDirectory);
    form.SetKeyHook([help](Form& f, uint8_t& k) -> HookResult {
        if (k == key::AltLetter('c')) return {HookAction::Cancel};
        return help(f, k);
    });
    TextFieldOptions field;
    // From column 28, 28 columns reach column 55, just before the buttons at column 57.
    field.width = s.longNames ? kLongNameFieldWidth : 12;
    field.maxLength = s.longNames ? kLongNameMaxLength : 12;
    const int nameField = form.AddText(28, top + 3, start, field);
    AddOkCancel(form, 57, top + 2, 57, top + 4);
    const FormResult r = form.Run(nameField);
    if (!r.accepted) return std::nullopt;
    return form.Text(nameField);
}

}  // namespace wyn
