/*
 * Builds the "Set File Attributes" form from an AttributePrompt, reads the checked boxes back into
 * an AttributeChoice, and runs the form either through an OpUi or directly on a screen. The form's
 * field order is what ties the two together: fields 0 to 3 are always Read Only, Hidden, System
 * and Archive, and fields 4 and 5 are Merge and Clear only when several files are being changed.
 * The wait notice uses the same frame constants, so it covers the dialog's area.
 */
#include "fm/operations/attributes_change_dialog.h"

#include <string>

#include "common/config/colour_table.h"
#include "fm/operation_support/dialog_parts.h"
#include "fm/operations/attributes_change.h"
#include "fm/operations/dialog_form_screen.h"
#include "fm/panels/dialog_style.h"
#include "platform/dos/dos.h"
#include "platform/video.h"

namespace wyn {

namespace {

// Frame shared by the form and the notice.
constexpr int kLeft = 13, kRight = 68, kAboveMiddle = 5, kHeight = 10;
constexpr const char* kTitle = "Set File Attributes";
constexpr int kTitleCol = 14;

// The attribute bits in the order of their boxes.
constexpr uint8_t kBoxBits[] = {kAttrReadOnly, kAttrHidden, kAttrSystem, kAttrArchive};

struct Box {
    const char* label;
    int row;  // below the box's top line
    bool right;
};

// Labels at L+5 and L+25, each box one column after its label.
constexpr Box kOneFileBoxes[] = {
    {"Read Only:", 5, false}, {"   Hidden:", 6, false}, {"   System:", 5, true}, {"  Archive:", 6, true}};
// With several files, the four attribute boxes fill the left column on rows 4 to 6 and spill into
// the right column, so that Merge and Clear fit below Archive.
constexpr Box kSeveralBoxes[] = {{"Read Only:", 4, false}, {"   Hidden:", 5, false}, {"   System:", 6, false},
                                 {"  Archive:", 4, true},  {"    Merge:", 5, true},  {"    Clear:", 6, true}};

}  // namespace

DialogForm AttributesForm(const AttributePrompt& prompt) {
    DialogForm d;
    d.title = kTitle;
    d.titleCol = kTitleCol;
    d.left = kLeft;
    d.right = kRight;
    d.aboveMiddle = kAboveMiddle;
    d.height = kHeight;
    const bool several = prompt.several;
    d.lines.push_back({0, 2,
                       several ? "Setting attributes for " + std::to_string(prompt.count) + " files."
                               : "Setting attributes for \"" + prompt.name + "\"."});
    const Box* boxes = several ? kSeveralBoxes : kOneFileBoxes;
    const size_t n = several ? std::size(kSeveralBoxes) : std::size(kOneFileBoxes);
    for (size_t i = 0; i < n; ++i) {
        // Each label is 10 characters, so the box sits one column past it: for a left label at
        // 13+5=18, the box is at 29.
        const int col = kLeft + (boxes[i].right ? 25 : 5);
        d.lines.push_back({col, boxes[i].row, boxes[i].label});
        FormField box;
        box.kind = FormFieldKind::Check;
        box.col = col + 11;
        box.row = boxes[i].row;
        // With several files the current bits differ from file to file, so every attribute box
        // starts unchecked.
        if (i < std::size(kBoxBits)) box.on = !several && (prompt.current & kBoxBits[i]);
        else box.on = i == std::size(kBoxBits);  // Merge starts on, Clear off
        d.fields.push_back(box);
    }
    d.okCol = 28;
    d.okRow = 8;
    d.cancelCol = 44;
    d.cancelRow = 8;
    d.helpTopic = kHelpAttributes;
    return d;
}

// Field i maps to kBoxBits[i]. A one-file form has only four fields, so merge and clear keep their
// defaults.
AttributeChoice AttributeChoiceOfFields(const std::vector<FormField>& fields) {
    AttributeChoice c;
    for (size_t i = 0; i < std::size(kBoxBits) && i < fields.size(); ++i)
        if (fields[i].on) c.bits = static_cast<uint8_t>(c.bits | kBoxBits[i]);
    // Merge and Clear are read only when both exist, meaning six or more fields.
    if (fields.size() > std::size(kBoxBits) + 1) {
        c.merge = fields[std::size(kBoxBits)].on;
        c.clear = fields[std::size(kBoxBits) + 1].on;
    }
    return c;
}

std::optional<AttributeChoice> AskAttributes(OpUi& ui, const AttributePrompt& prompt) {
    const std::optional<std::vector<FormField>> fields = ui.AskForm(AttributesForm(prompt));
    if (!fields) return std::nullopt;
    return AttributeChoiceOfFields(*fields);
}

std::optional<AttributeChoice> AskAttributes(OpScreen& screen, const AttributePrompt& prompt) {
    const std::optional<std::vector<FormField>> fields = RunDialogForm(screen, AttributesForm(prompt));
    if (!fields) return std::nullopt;
    return AttributeChoiceOfFields(*fields);
}

std::unique_ptr<OpNotice> ShowAttributesNotice(OpScreen& s) {
    // On 25 rows the notice spans rows 7 to 17.
    const int t = s.video.Rows() / 2 - kAboveMiddle;
    return ShowNoticeWindow(s, kLeft, t, kRight, t + kHeight, DialogStyle(s.colours, kTitle, kTitleCol, TitleBrackets::Tee),
                            3, "Changing attributes, please wait...", s.colours.Attr(Colour::FunctionText));
}

}  // namespace wyn
