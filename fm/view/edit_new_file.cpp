/*
 * Asks for a new file's name in a box centred on the screen and hands the directory plus that name
 * to EditFile. AskNewFileName runs a form with one name field and OK/Cancel, then trims blanks
 * from both ends; EditNewFile takes an empty result as nothing to do.
 */
#include "fm/view/edit_new_file.h"

#include "common/config/colour_table.h"
#include "fm/panels/name_field.h"
#include "kit/form.h"
#include "kit/window.h"
#include "platform/dos/dos.h"

namespace wyn {

std::string AskNewFileName(Input& input, const ColourTable& colours, const HelpCallback& help, bool longNames) {
    VideoModel& video = input.host().console.Video();
    // On 25 rows, mid is 12 and the box spans rows 8 to 16.
    const int mid = video.Rows() / 2;
    const int top = mid - 4;
    Window box(video, 15, top, 65, mid + 4, DialogStyle(colours, "Edit New File", 16, TitleBrackets::Tee));
    box.WriteAt(22, top + 3, "Enter new file name:", colours.Attr(Colour::FunctionText));
    Form form(input);
    form.SetColours(DialogColours(colours));
    form.SetKeyHook(HelpHook(help, kHelpEditNewFile, true));
    // A long name scrolls in the field.
    const int field = form.AddText(43, top + 3, "", NameFieldOptions({12, 12}, longNames));
    AddOkCancel(form, 28, top + 5, 44, top + 5);
    if (!form.Run().accepted) return {};
    const std::string name = NameFromField(form.Text(field), longNames);
    const size_t b = name.find_first_not_of(' ');
    // A name of only blanks counts as no name, the same as Cancel.
    if (b == std::string::npos) return {};
    return name.substr(b, name.find_last_not_of(' ') - b + 1);
}

bool EditNewFile(EditContext& ctx, const ColourTable& colours, const HelpCallback& help, std::string_view dir) {
    const std::string name = AskNewFileName(ctx.input, colours, help, ctx.dos.LongNames());
    if (name.empty()) return false;
    // EditFile makes the file when it is missing, and says so when it cannot.
    EditFile(ctx, std::string(dir) + name);
    return true;
}

}  // namespace wyn
