// The editing commands' screens: the editor on a whole file, the "Edit New
// File" box, and the directory's "dirinfo" file edited inside the Info panel.
// The editor's messages and its question before changes are lost are asked
// through ui, as every operation's are.
#pragma once

#include <string_view>

#include "fm/operation_support/file_viewing.h"
#include "fm/operation_support/op_ui.h"

namespace wyn {

void EditFileOnScreen(OpScreen& screen, OpUi& ui, const Dos& dos, std::string_view path);
// False when no name was given.
bool EditNewFileOnScreen(OpScreen& screen, OpUi& ui, const Dos& dos, std::string_view dir);
void EditDirInfoOnScreen(OpScreen& screen, OpUi& ui, const Dos& dos, const DirInfoArea& area);

}  // namespace wyn
