// The View command's screens: the viewer, full screen over a black page, on a
// file (an archive's listing, a dBase table or text) or on an unpacked archive
// member. Each kind of viewing keeps its choices (the tab size) from one file
// to the next.
#pragma once

#include "fm/operation_support/file_viewing.h"
#include "fm/operation_support/op_ui.h"

namespace wyn {

void ShowFileInViewer(OpScreen& screen, const FileToView& file);
void ShowMemberInViewer(OpScreen& screen, const MemberToView& member);

}  // namespace wyn
