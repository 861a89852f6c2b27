/*
 * Edits the function, label and external command of one function key in a popup form. It works on
 * a scratch copy of the whole key table, so the bound fields and the F2 hook change only that
 * copy. F2 opens the function list and redraws the description at once, Alt-C cancels and F1 is
 * swallowed. Only an accepted form copies the scratch table back into keys.
 */
#include <string>

#include "common/command_table.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/padded_text.h"
#include "setup/function_keys.h"
#include "setup/setup_form.h"

namespace wyn {

namespace {
constexpr uint8_t kHeadAttr = 0x0F;  // window, title, key line and hint
constexpr uint8_t kLineAttr = 0x07;  // the other lines
constexpr int kTextCol = 8, kCommandCol = 26;
constexpr int kDescriptionWidth = 50;

}  // namespace

bool EditOneFunctionKey(Input& input, const ColourTable& colours, FunctionKeyTable& keys, int k, int shift) {
    // Keys outside F2..F9 and states outside 1..4 are refused before FunctionKeySlot is used, so
    // only slots 0..31 are ever indexed.
    if (k < 2 || k > 9 || shift < 1 || shift > 4) return false;
    FunctionKeyTable scratch = keys;
    // For example, Ctrl-F5 (k 5, shift 2) is slot (5-2)*4 + (2-1) = 13.
    FunctionKeyEntry& entry = scratch[FunctionKeySlot(k, shift)];

    Window box(input.host().console.Video(), 5, 8, 76, 20, SetupBoxStyle("Edit Function Keys", 6, kHeadAttr, kLineAttr));
    box.WriteAt(kTextCol, 10, "    Function Key: " + FunctionKeyName(k, shift), kHeadAttr);
    // Padding to 50 columns lets a short new description fully overwrite a longer old one after
    // F2.
    auto drawDescription = [&] {
        box.WriteAt(kCommandCol, 11, Padded(CommandDescription(entry.command), kDescriptionWidth), kLineAttr);
    };
    box.WriteAt(kTextCol, 11, "        Function: ", kLineAttr);
    drawDescription();
    box.WriteAt(kTextCol, 12, "        Key Text: ", kLineAttr);
    box.WriteAt(kTextCol, 13, "External Command: ", kLineAttr);
    const std::string hint = "Press <F2> to change function.";
    // Centres the hint in the 70 columns from column 6: the 30-character hint starts at 6 +
    // (70-30)/2 = 26.
    box.WriteAt(6 + (70 - static_cast<int>(hint.size())) / 2, 18, hint, kHeadAttr);

    Form form(input);
    FormColours fc;
    fc.field = kLineAttr;
    fc.fieldFocus = 0x70;
    form.SetColours(fc);
    form.SetEnterMovesToNext(true);
    form.SetKeyHook([&](Form&, uint8_t& key) -> HookResult {
        if (key == key::kF1) return {HookAction::Handled};
        if (key == key::AltLetter('c')) return {HookAction::Cancel};
        if (key == key::kF2) {
            // PickFunction gives back the current code when the list is left without a choice, so
            // Esc there keeps the command.
            entry.command = static_cast<uint8_t>(PickFunction(input, colours, entry.command));
            drawDescription();
            return {HookAction::Handled};
        }
        return {};
    });
    TextFieldOptions label;
    label.width = static_cast<int>(ConfigRecord::kLabelLen);
    form.AddText(kCommandCol, 12, entry.label, label, &entry.label);
    TextFieldOptions command;
    command.width = 40;
    form.AddText(kCommandCol, 13, entry.externalCommand, command, &entry.externalCommand);
    AddOkCancel(form, 30, 15, 42, 15);
    // On cancel keys is left exactly as it came in.
    if (!form.Run().accepted) return false;
    keys = scratch;
    return true;
}

}  // namespace wyn
