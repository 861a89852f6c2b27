/*
 * Shows the Describe File(s) box and its wait notice in the same rectangle and style, both placed
 * from the screen's row count. AskDescription draws the prompt, runs a form with one text field
 * and OK/Cancel, and returns the edited text or nullopt when the form is not accepted.
 * ShowDescribingNotice hands the caller a notice object to keep while several files are described.
 */
#include "fm/ops/describe_files_dialog.h"

#include "common/config/colour_table.h"
#include "fm/files/descriptions.h"
#include "fm/operation/dialog_parts.h"
#include "fm/ops/describe_files.h"
#include "fm/panels/dialog_style.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/video.h"

namespace wyn {

namespace {

// The box is eight rows tall and centred around the middle row: on 25 rows the top is 25/2 - 4 =
// 8, so the box spans rows 8 to 16.
int DescribeDialogTop(const OpScreen& s) { return s.video.Rows() / 2 - 4; }

WindowStyle DescribeStyle(const OpScreen& s) {
    return DialogStyle(s.colours, "Describe File(s)", 14, TitleBrackets::Tee);
}

}  // namespace

std::optional<std::string> AskDescription(OpScreen& s, const DescribePrompt& prompt) {
    const int t = DescribeDialogTop(s);
    Window box(s.video, 13, t, 68, t + 8, DescribeStyle(s));
    box.WriteAt(17, t + 2, prompt.prompt, s.colours.Attr(Colour::FunctionText));
    Form form(s.input);
    form.SetColours(DialogColours(s.colours));
    form.SetKeyHook(HelpHook(s.showHelp, kHelpDescribe, true));
    TextFieldOptions field;
    // The field is as wide as the 40 characters a description line keeps, so the user cannot type
    // more than gets stored.
    field.width = static_cast<int>(kDescriptionLength);
    const int text = form.AddText(20, t + 4, prompt.initial, field);
    AddOkCancel(form, 28, t + 6, 44, t + 6);
    const FormResult r = form.Run();
    // A form that is not accepted gives nullopt, which the caller can tell apart from an accepted
    // empty field, returned as "".
    if (!r.accepted) return std::nullopt;
    return form.Text(text);
}

std::unique_ptr<OpNotice> ShowDescribingNotice(OpScreen& s) {
    const int t = DescribeDialogTop(s);
    return ShowNoticeWindow(s, 13, t, 68, t + 8, DescribeStyle(s), 3, "Describing File(s)...Please wait...",
                            s.colours.Attr(Colour::FunctionText));
}

}  // namespace wyn
