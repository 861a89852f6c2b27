// Commands that change what a panel shows, as operations: they change the panel
// records and say what to re-read and redraw; the program does the rest.
#pragma once

#include "fm/operation_support/op_context.h"

namespace wyn {

class HeapInfo;
struct Panel;

// Whether the heap has room for one more file list (no figures: always).
bool HeapAllowsFilePanel(const HeapInfo* heap);
// Says that a file panel cannot be shown for want of memory.
void ReportNoFilePanelMemory(OpUi& ui);

// Turns a panel that shows no list into a Files panel on the DOS current
// directory, to be read by the re-read that follows; false, with the message,
// when memory is short.
bool MakeFilePanel(OpContext& ctx, Panel& panel);

// The other panel between Info and Files (Ctrl-L).
OpResult InfoToggleCommand(OpContext& ctx);
// The left panel between a file list and the archive its highlighted file holds.
OpResult LeftArchiveCommand(OpContext& ctx);
// Both panels read again; selection and positions kept.
OpResult RereadCommand(OpContext& ctx);
// The highlighted file in the viewer its kind calls for: the archive viewer, the
// dBase viewer or the text viewer, over a blank screen.
OpResult ViewCommand(OpContext& ctx);

}  // namespace wyn
