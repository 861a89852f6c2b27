// The dBase viewer: a table shown one record at a time, field names on the
// left, the fields' stored characters on the right.
#pragma once

#include <string_view>

#include "fm/view/dbf_table.h"
#include "fm/view/viewer_context.h"

namespace wyn {

class Dos;

// False when the file is not a dBase III table (nothing was shown, the caller shows it
// as text); true once the user has browsed it and left.
bool ViewDbf(ViewerContext& ctx, const Dos& dos, std::string_view path);

// Browses an opened table until Esc (or the right button); the screen beneath is put back.
void BrowseDbf(ViewerContext& ctx, DbfTable& table);

}  // namespace wyn
