// Tree Deletion: the highlighted directory with every file and directory
// below it, counted first, asked about twice, then erased level by level
// through DeleteProgress (so the wipe methods and the read-only question
// apply) and removed through RemoveDirectory (so the tree cache follows).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fm/operations/delete_files.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

class DeleteProgress;
class TreeCacheEdit;

using TreeDeleteVerifier = std::function<DeleteChoice(const TreeDeleteVerification&)>;

// Erases the files of one directory and its subdirectories, in directory
// order, then removes the directory when it is empty. Each directory is opened
// from its parent without following a link and checked to be the one listed,
// and everything is erased through the directory that holds it, so a
// directory swapped for a link (or another directory) meanwhile is never
// entered. Symbolic links are erased as links and never followed. A
// directory that cannot be entered or removed (unreadable, locked, replaced,
// another file system mounted there) is reported once with its reason and
// the user says whether the rest goes on; it stays, and so does any
// directory that still holds something. Returns false when Esc, Cancel at
// the read-only question or No at such a report stopped the walk.
bool DeleteTreeLevel(OpContext& ctx, DeleteProgress& progress, const std::string& path, TreeCacheEdit& edit);

// Runs the command on the active panel's highlighted directory; `verify`
// shows the verification dialog, `view` (may be null) the progress window.
OpResult DeleteTreeFiles(OpContext& ctx, const TreeDeleteVerifier& verify, DeleteView* view);

}  // namespace wyn
