/*
 * Draws the Set File Attributes dialog, and the notice shown while several files change, in one
 * frame centred on the screen's rows. AskAttributes lays out one set of checkboxes for a single
 * file and another set with Merge and Clear for several files. It then runs the form and turns the
 * checked boxes into an AttributeChoice, or nullopt when the form is not accepted.
 */
#include "fm/ops/attributes_change_dialog.h"

#include <string>
#include <vector>

#include "common/config/colour_table.h"
#include "fm/operation/dialog_parts.h"
#include "fm/ops/attributes_change.h"
#include "fm/panels/dialog_style.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/dos/dos.h"
#include "platform/video.h"

namespace wyn {

namespace {

constexpr int kLeft = 13, kRight = 68;

// The frame spans eleven rows from this top, so it sits about mid-screen at any height; on 25 rows
// it runs from row 7 to row 17.
int DialogTop(const OpScreen& s) { return s.video.Rows() / 2 - 5; }

WindowStyle Style(const OpScreen& s) { return DialogStyle(s.colours, "Set File Attributes", 14, TitleBrackets::Tee); }

struct Box {
    const char* label;
    int row;  // relative to T
    bool right;
};

}  // namespace

std::unique_ptr<OpNotice> ShowAttributesNotice(OpScreen& s) {
    const int t = DialogTop(s);
    return ShowNoticeWindow(s, kLeft, t, kRight, t + 10, Style(s), 3, "Changing attributes, please wait...",
                            s.colours.Attr(Colour::FunctionText));
}

std::optional<AttributeChoice> AskAttributes(OpScreen& s, const AttributePrompt& prompt) {
    const int t = DialogTop(s);
    const uint8_t text = s.colours.Attr(Colour::FunctionText);
    Window w(s.video, kLeft, t, kRight, t + 10, Style(s));
    const bool several = prompt.several;
    w.WriteCentred(2, several ? "Setting attributes for " + std::to_string(prompt.count) + " files."
                              : "Setting attributes for \"" + prompt.name + "\".",
                   text);
    // Labels at L+5 and L+25, each box one column after its label.
    const Box oneBoxes[] = {
        {"Read Only:", 5, false}, {"   Hidden:", 6, false}, {"   System:", 5, true}, {"  Archive:", 6, true}};
    const Box severalBoxes[] = {{"Read Only:", 4, false}, {"   Hidden:", 5, false}, {"   System:", 6, false},
                                {"  Archive:", 4, true},  {"    Merge:", 5, true},  {"    Clear:", 6, true}};
    const uint8_t bits[] = {kAttrReadOnly, kAttrHidden, kAttrSystem, kAttrArchive};
    Form form(s.input);
    form.SetColours(DialogColours(s.colours));
    form.SetKeyHook(HelpHook(s.showHelp, kHelpAttributes, true));
    std::vector<int> fields;
    const Box* boxes = several ? severalBoxes : oneBoxes;
    const size_t n = several ? std::size(severalBoxes) : std::size(oneBoxes);
    // Row and side come from the table, so the two layouts differ only in their Box arrays.
    for (size_t i = 0; i < n; ++i) {
        const int col = kLeft + (boxes[i].right ? 25 : 5);
        w.WriteAt(col, t + boxes[i].row, boxes[i].label, text);
        bool on = false;
        if (i < 4) on = !several && (prompt.current & bits[i]);
        else on = i == 4;  // Merge starts on, Clear off
        fields.push_back(form.AddBool(col + 11, t + boxes[i].row, on, BoolStyle::Boxed));
    }
    AddOkCancel(form, 28, t + 8, 44, t + 8);
    // A form that is not accepted gives nullopt.
    if (!form.Run().accepted) return std::nullopt;
    AttributeChoice c;
    for (size_t i = 0; i < 4; ++i)
        if (form.Bool(fields[i])) c.bits = static_cast<uint8_t>(c.bits | bits[i]);
    // Merge and Clear are read only for several files; a single file keeps the AttributeChoice
    // defaults, Merge on and Clear off, which ChangedAttributes ignores for one file.
    if (several) {
        c.merge = form.Bool(fields[4]);
        c.clear = form.Bool(fields[5]);
    }
    return c;
}

}  // namespace wyn
