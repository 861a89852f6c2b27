// The Copy and Rename/Move commands over the active panel: the selected
// files, or the highlighted file (or, for a rename, directory).
#pragma once

#include <string>

#include "fm/operation_support/op_context.h"

namespace wyn {

class CopyDialogs;

// The destination text the dialogs start from: the other panel's directory
// (a root keeps its "\", so "C:\" never turns into the drive's current
// directory), and for Copy the archive an archive panel shows.
void PrefillTargetPath(OpContext& ctx, bool archiveToo);

// Copy (F5) through the given dialogs.
OpResult CopyFiles(OpContext& ctx, CopyDialogs& dialogs);
// Rename/Move (F6).
OpResult RenameMoveFiles(OpContext& ctx, CopyDialogs& dialogs);

// The commands with the dialogs the operation's OpUi opens (none: nothing happens).
OpResult CopyCommand(OpContext& ctx);
OpResult RenameMoveCommand(OpContext& ctx);

struct DestinationRequest;
// Runs the destination dialog over the session's TargetPath (cut to 80) and
// leaves the busy mode; true for Ok with a destination.
bool AskDestination(OpContext& ctx, CopyDialogs& dialogs, const DestinationRequest& request);

// The question before a copy that may not fit; true to go on.
bool AskInsufficientSpace(OpContext& ctx);

}  // namespace wyn
