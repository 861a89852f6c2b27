/*
 * Shows the Set File Time box and its wait notice in one shared rectangle and style. AskFileTime
 * writes the prompt and labels, then runs a form with two picture fields, time and date, filled
 * from the prompt, plus OK/Cancel. It returns both field texts as typed, or nullopt when the form
 * is not accepted. ShowFileTimesNotice returns a notice object the caller keeps while several
 * files change.
 */
#include "fm/ops/file_times_change_dialog.h"

#include "common/config/colour_table.h"
#include "fm/operation/dialog_parts.h"
#include "fm/ops/file_times_change.h"
#include "fm/panels/dialog_style.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/video.h"

namespace wyn {

namespace {

// Both the dialog and the notice use these columns, so the notice covers exactly where the dialog
// stood.
constexpr int kTimeLeft = 15, kTimeRight = 65;

// The box is ten rows tall: on 25 rows the top is 12 - 4 = 8 and the bottom is row 17.
int TimeDialogTop(const OpScreen& s) { return s.video.Rows() / 2 - 4; }

WindowStyle TimeStyle(const OpScreen& s) { return DialogStyle(s.colours, "Set File Time", 16, TitleBrackets::Tee); }

}  // namespace

std::unique_ptr<OpNotice> ShowFileTimesNotice(OpScreen& s) {
    const int t = TimeDialogTop(s);
    return ShowNoticeWindow(s, kTimeLeft, t, kTimeRight, t + 9, TimeStyle(s), 4, "Changing file times...Please Wait...",
                            s.colours.Attr(Colour::FunctionText));
}

std::optional<TimeFields> AskFileTime(OpScreen& s, const TimePrompt& prompt) {
    const int t = TimeDialogTop(s);
    const uint8_t text = s.colours.Attr(Colour::FunctionText);
    Window w(s.video, kTimeLeft, t, kTimeRight, t + 9, TimeStyle(s));
    w.WriteAt(20, t + 2, prompt.prompt, text);
    w.WriteAt(20, t + 4, "  Time (HH:MM:SS):", text);
    w.WriteAt(20, t + 5, "Date (MM/DD/YYYY):", text);
    Form form(s.input);
    form.SetColours(DialogColours(s.colours));
    form.SetKeyHook(HelpHook(s.showHelp, kHelpFileTime, true));
    const int time = form.AddPicture(39, t + 4, "##:##:##", prompt.fields.time);
    const int date = form.AddPicture(39, t + 5, "##/##/####", prompt.fields.date);
    AddOkCancel(form, 28, t + 7, 44, t + 7);
    // The form starts on the date field when the prompt asks for it, otherwise on the time field.
    if (!form.Run(prompt.onDate ? date : time).accepted) return std::nullopt;
    return TimeFields{form.Text(time), form.Text(date)};
}

}  // namespace wyn
