/*
 * Describes the "Create Directory" form. It has one name field of 12 characters that shows up to
 * 28 cells in the Long names mode, OK and Cancel stacked at column 57, and help on every F1. The
 * form runs either through an OpUi or directly on a screen, and both ways return the text of its
 * first field.
 */
#include "fm/operations/make_directory_dialog.h"

#include "common/command_table.h"
#include "fm/operation_support/op_ui.h"
#include "fm/operations/dialog_form_screen.h"

namespace wyn {

DialogForm DirectoryNameForm(std::string_view start) {
    DialogForm d;
    d.title = "Create Directory";
    d.titleCol = 9;
    d.titleInTees = false;
    d.left = 8;
    d.right = 72;
    d.aboveMiddle = 6;
    d.height = 6;
    d.lines = {{12, 3, "Directory Name:"}};
    FormField name;
    name.col = 28;
    name.row = 3;
    name.text = start;
    name.width = 12;
    name.maxLength = 12;
    // A long name shows in the room up to the buttons, and scrolls beyond it.
    name.longNameWidth = 28;
    d.fields = {name};
    d.okCol = 57;
    d.okRow = 2;
    d.cancelCol = 57;
    d.cancelRow = 4;
    d.helpTopic = CommandHelpTopic(CommandCode::MakeDir);
    d.helpKeys = FormHelpKeys::EveryF1;
    d.focus = 0;
    return d;
}

// The two overloads build the same form and differ only in what runs it.
std::optional<std::string> AskDirectoryName(OpUi& ui, std::string_view start) {
    return FirstFieldText(ui.AskForm(DirectoryNameForm(start)));
}

std::optional<std::string> AskDirectoryName(OpScreen& screen, std::string_view start) {
    return FirstFieldText(RunDialogForm(screen, DirectoryNameForm(start)));
}

}  // namespace wyn
