/*
 * Shows the Wildcard Selection box, with a pattern field filled from the last pattern and three
 * buttons, and turns the form's ending into a WildcardRequest. In the Long names mode the field's
 * start text and its answer both pass through the name-field helpers with that mode.
 */
#include "fm/operations/wildcard_select_dialog.h"

#include "common/config/colour_table.h"
#include "fm/operations/wildcard_select.h"
#include "fm/panels/dialog_style.h"
#include "fm/panels/name_field.h"
#include "kit/form.h"
#include "kit/window.h"

namespace wyn {

WildcardRequest AskWildcardSelection(OpScreen& screen, std::string_view lastPattern) {
    Window box(screen.video, 20, 10, 60, 16, DialogStyle(screen.colours, "Wildcard Selection", 21, TitleBrackets::Tee));
    box.WriteAt(26, 12, "File Pattern: ", screen.colours.Attr(Colour::FunctionText));
    Form form(screen.input);
    form.SetColours(DialogColours(screen.colours));
    form.SetKeyHook(HelpHook(screen.showHelp, kHelpWildcardSelection, true));
    // In the Long names mode a pattern of host names, shown up to the frame.
    const bool longNames = screen.longNames;
    const int patternField =
        form.AddText(41, 12, NameFieldStart(lastPattern, longNames), NameFieldOptions({12, 12, 18}, longNames));
    ButtonOptions select;
    select.hot = 'S';
    form.AddButton(23, 14, "Select", select);
    ButtonOptions deselect;
    deselect.hot = 'D';
    const int deselectButton = form.AddButton(35, 14, "DeSelect", deselect);
    ButtonOptions cancel;
    cancel.hot = 'C';
    cancel.role = ButtonRole::Cancel;
    form.AddButton(47, 14, "Cancel", cancel);

    const FormResult r = form.Run();
    WildcardRequest request;
    // A cancelled form returns the request as constructed, with nothing read from the field.
    if (!r.accepted) return request;
    request.pattern = NameFromField(form.Text(patternField), longNames);
    // Enter in the pattern field selects, as the first button would.
    request.choice = r.button == deselectButton ? WildcardChoice::Deselect : WildcardChoice::Select;
    return request;
}

}  // namespace wyn
