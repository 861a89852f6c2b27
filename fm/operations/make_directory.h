// Making and removing one directory with the tree cache kept in step, and the
// Make a Directory command (its dialog: make_directory_dialog.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fm/operation_support/op_result.h"
#include "platform/dos/dos_code.h"

namespace wyn {

struct OpContext;
class TreeCacheEdit;

// Creates the directory at a DOS path (made full here) and, when that worked,
// adds it to its drive's tree cache. Returns the DOS result (0 = created).
// `edit` collects the cache change for callers that make many directories in a
// row (a tree copy); without it the cache is written at once.
DosCode MakeDirectory(OpContext& ctx, std::string_view path, TreeCacheEdit* edit = nullptr);
// Removes an empty directory and, when that worked, its node (with anything
// still listed below it) from the tree cache. Returns the DOS result (0 = removed).
DosCode RemoveDirectory(OpContext& ctx, std::string_view path, TreeCacheEdit* edit = nullptr);

// Make a Directory: asks for the name through the operation's OpUi (a UI
// without dialogs cancels), creates it below the active panel's directory,
// and puts the cursor on it.
OpResult MakeDirectoryCommand(OpContext& ctx);

}  // namespace wyn
