/*
 * Draws a DialogForm's box and fixed lines, adds each field to a kit Form at rows counted from the
 * box top, runs it, and copies the edited values back into a copy of the fields. Ids are pushed in
 * the order of d.fields, so result index i always matches field i. Help keys, and Alt+C where it
 * applies, go through a key hook set before the form runs.
 */
#include "fm/operations/dialog_form_screen.h"

#include "common/config/colour_table.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operation_support/op_ui.h"
#include "fm/panels/dialog_style.h"
#include "fm/panels/name_field.h"
#include "kit/form.h"
#include "kit/input.h"
#include "kit/window.h"
#include "platform/video.h"

namespace wyn {

std::optional<std::vector<FormField>> RunDialogForm(OpScreen& s, const DialogForm& d) {
    // Field and button rows count from this top: on 25 rows with aboveMiddle 4 the box starts at
    // row 8, so a field at row 4 lands on screen row 12.
    const int top = s.video.Rows() / 2 - d.aboveMiddle;
    const uint8_t text = s.colours.Attr(Colour::FunctionText);
    const WindowStyle style = d.titleInTees
                                  ? DialogStyle(s.colours, d.title.c_str(), d.titleCol, TitleBrackets::Tee)
                                  : BoxStyle(s.colours, Colour::FunctionWindow, Colour::FunctionText, d.title.c_str(),
                                             d.titleCol);
    Window box(s.video, d.left, top, d.right, top + d.height, style);
    for (const FormLine& line : d.lines) {
        // Column 0 means centred; WriteCentred takes the row as given, while WriteAt gets it
        // offset by top.
        if (line.col == 0) box.WriteCentred(line.row, line.text, text);
        else box.WriteAt(line.col, top + line.row, line.text, text);
    }
    Form form(s.input);
    form.SetColours(DialogColours(s.colours));
    if (d.helpKeys == FormHelpKeys::F1) {
        form.SetKeyHook(HelpHook(s.showHelp, d.helpTopic, true));
    } else {
        const KeyHook help = HelpKeys(s.showHelp, d.helpTopic);
        // Outside F1 mode Alt+C cancels the form before the help keys see the key.
        form.SetKeyHook([help](Form& f, uint8_t& k) -> HookResult {
            if (k == key::AltLetter('c')) return {HookAction::Cancel};
            return help(f, k);
        });
    }
    std::vector<int> ids;
    for (const FormField& f : d.fields) {
        switch (f.kind) {
            case FormFieldKind::Text: {
                const bool longName = s.longNames && f.longNameWidth > 0;
                // A maxLength of 0 lets the field hold as many characters as it is wide.
                const NameFieldSize size{f.width, f.maxLength > 0 ? f.maxLength : f.width, f.longNameWidth, f.longPath};
                ids.push_back(form.AddText(f.col, top + f.row, NameFieldStart(f.text, longName),
                                           NameFieldOptions(size, longName)));
                break;
            }
            case FormFieldKind::Picture: ids.push_back(form.AddPicture(f.col, top + f.row, f.picture, f.text)); break;
            case FormFieldKind::Check: ids.push_back(form.AddBool(f.col, top + f.row, f.on, BoolStyle::Boxed)); break;
        }
    }
    AddOkCancel(form, d.okCol, top + d.okRow, d.cancelCol, top + d.cancelRow);
    const int start = d.focus >= 0 && static_cast<size_t>(d.focus) < ids.size() ? ids[static_cast<size_t>(d.focus)] : -1;
    if (!form.Run(start).accepted) return std::nullopt;
    // Starting from a copy keeps each field's kind, position and picture, so only the values
    // change.
    std::vector<FormField> out = d.fields;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i].kind == FormFieldKind::Check) out[i].on = form.Bool(ids[i]);
        else if (out[i].kind == FormFieldKind::Text)
            out[i].text = NameFromField(form.Text(ids[i]), s.longNames && out[i].longNameWidth > 0);
        else out[i].text = form.Text(ids[i]);
    }
    return out;
}

}  // namespace wyn
