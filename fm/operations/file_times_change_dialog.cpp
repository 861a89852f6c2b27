/*
 * Describes the Set File Time form, with picture fields for a time and a date, and runs it through
 * an OpUi or on a screen, pairing the first two texts returned as TimeFields. The busy notice uses
 * the same box and title, so it covers the dialog's place.
 */
#include "fm/operations/file_times_change_dialog.h"

#include <vector>

#include "common/config/colour_table.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operations/dialog_form_screen.h"
#include "fm/operations/file_times_change.h"
#include "fm/panels/dialog_style.h"
#include "platform/video.h"

namespace wyn {

namespace {

constexpr int kTimeLeft = 15, kTimeRight = 65, kTimeAboveMiddle = 4, kTimeHeight = 9;
constexpr const char* kTimeTitle = "Set File Time";
constexpr int kTimeTitleCol = 16;

// Cancel gives nullopt, and so does a result with fewer than two fields, which an asker then
// treats as a cancel.
std::optional<TimeFields> TimeFieldsOf(const std::optional<std::vector<FormField>>& fields) {
    if (!fields || fields->size() < 2) return std::nullopt;
    return TimeFields{(*fields)[0].text, (*fields)[1].text};
}

}  // namespace

DialogForm FileTimeForm(const TimePrompt& prompt) {
    DialogForm d;
    d.title = kTimeTitle;
    d.titleCol = kTimeTitleCol;
    d.left = kTimeLeft;
    d.right = kTimeRight;
    d.aboveMiddle = kTimeAboveMiddle;
    d.height = kTimeHeight;
    d.lines = {{20, 2, prompt.prompt}, {20, 4, "  Time (HH:MM:SS):"}, {20, 5, "Date (MM/DD/YYYY):"}};
    FormField time;
    time.kind = FormFieldKind::Picture;
    time.col = 39;
    time.row = 4;
    time.picture = "##:##:##";
    time.text = prompt.fields.time;
    // The date copies the time's kind and column, so both fields start at column 39, beside their
    // labels.
    FormField date = time;
    date.row = 5;
    date.picture = "##/##/####";
    date.text = prompt.fields.date;
    d.fields = {time, date};
    d.okCol = 28;
    d.okRow = 7;
    d.cancelCol = 44;
    d.cancelRow = 7;
    d.helpTopic = kHelpFileTime;
    // ChangeFileTimes sets onDate after an invalid date, so focus starts on the date field, index
    // 1.
    d.focus = prompt.onDate ? 1 : 0;
    return d;
}

std::optional<TimeFields> AskFileTime(OpUi& ui, const TimePrompt& prompt) {
    return TimeFieldsOf(ui.AskForm(FileTimeForm(prompt)));
}

std::optional<TimeFields> AskFileTime(OpScreen& screen, const TimePrompt& prompt) {
    return TimeFieldsOf(RunDialogForm(screen, FileTimeForm(prompt)));
}

std::unique_ptr<OpNotice> ShowFileTimesNotice(OpScreen& s) {
    // On 25 rows the notice spans rows 8 to 17, like the dialog.
    const int t = s.video.Rows() / 2 - kTimeAboveMiddle;
    return ShowNoticeWindow(s, kTimeLeft, t, kTimeRight, t + kTimeHeight,
                            DialogStyle(s.colours, kTimeTitle, kTimeTitleCol, TitleBrackets::Tee), 4,
                            "Changing file times...Please Wait...", s.colours.Attr(Colour::FunctionText));
}

}  // namespace wyn
