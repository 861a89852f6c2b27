// The Edit New File command: a name asked for in a small box, the file made
// empty in the active panel's directory when it is not there, then edited.
#pragma once

#include <string>
#include <string_view>

#include "common/command_table.h"
#include "fm/panels/dialog_style.h"
#include "fm/view/edit_file.h"

namespace wyn {

class ColourTable;

constexpr int kHelpEditNewFile = CommandHelpTopic(CommandCode::EditNew);

// The "Edit New File" box; the name typed (blanks trimmed), "" after Esc, Cancel or Alt-C.
// longNames: the Long names mode, whose names go up to the host's length.
std::string AskNewFileName(Input& input, const ColourTable& colours, const HelpCallback& help, bool longNames = false);

// Asks for the name and edits dir + name. False when nothing was edited (no name given),
// so the caller need not read the panels again.
bool EditNewFile(EditContext& ctx, const ColourTable& colours, const HelpCallback& help, std::string_view dir);

}  // namespace wyn
