/*
 * Builds the Describe File(s) form from a prompt and runs it through an OpUi or straight on a
 * screen, keeping only the first field's text. The notice window uses the same box and title, so
 * it stands where the dialog stood.
 */
#include "fm/operations/describe_files_dialog.h"

#include "common/command_table.h"
#include "common/config/colour_table.h"
#include "fm/file_services/descriptions.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operations/dialog_form_screen.h"
#include "fm/panels/dialog_style.h"
#include "platform/video.h"

namespace wyn {

namespace {

// Shared by the form and the notice, so both cover one rectangle: the top row is half the screen
// rows minus kDescribeAboveMiddle, and the bottom is that plus kDescribeHeight.
constexpr int kDescribeLeft = 13, kDescribeRight = 68, kDescribeAboveMiddle = 4, kDescribeHeight = 8;

}  // namespace

DialogForm DescriptionForm(const DescribePrompt& prompt) {
    DialogForm d;
    d.title = "Describe File(s)";
    d.titleCol = 14;
    d.left = kDescribeLeft;
    d.right = kDescribeRight;
    d.aboveMiddle = kDescribeAboveMiddle;
    d.height = kDescribeHeight;
    d.lines = {{17, 2, prompt.prompt}};
    FormField text;
    text.col = 20;
    text.row = 4;
    text.text = prompt.initial;
    text.width = static_cast<int>(kDescriptionLength);
    d.fields = {text};
    d.okCol = 28;
    d.okRow = 6;
    d.cancelCol = 44;
    d.cancelRow = 6;
    d.helpTopic = CommandHelpTopic(CommandCode::Describe);
    return d;
}

std::optional<std::string> AskDescription(OpUi& ui, const DescribePrompt& prompt) {
    return FirstFieldText(ui.AskForm(DescriptionForm(prompt)));
}

std::optional<std::string> AskDescription(OpScreen& screen, const DescribePrompt& prompt) {
    return FirstFieldText(RunDialogForm(screen, DescriptionForm(prompt)));
}

std::unique_ptr<OpNotice> ShowDescribingNotice(OpScreen& s) {
    // On 25 rows the top is 12 - 4 = 8 and the bottom 16, the rows RunDialogForm computes for this
    // form.
    const int t = s.video.Rows() / 2 - kDescribeAboveMiddle;
    return ShowNoticeWindow(s, kDescribeLeft, t, kDescribeRight, t + kDescribeHeight,
                            DialogStyle(s.colours, "Describe File(s)", 14, TitleBrackets::Tee), 3,
                            "Describing File(s)...Please wait...", s.colours.Attr(Colour::FunctionText));
}

}  // namespace wyn
