// What the panel commands do to the two panels, without drawing: reading,
// moving between directories and archive directories, selection, locating an
// entry and keeping selection and positions across re-reads. They work on the
// operation context (its active and other panel) and, like the file
// operations, tell the caller what must be redrawn and which message (if any)
// to show.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fm/archive/archive_read_watch.h"
#include "fm/operation_support/op_context.h"
#include "fm/panels/panel.h"
#include "fm/panels/panel_reader.h"
#include "fm/panels/saved_panel_state.h"

namespace wyn {

class Dos;
struct ConfigRecord;

// Read options of a panel: the filter, hidden files and the sort key of its side.
ReadOptions PanelReadOptions(const ConfigRecord& config, const Panel& panel);
// Rebuilds the list of a list-mode panel (directory or archive). Returns the sort status.
int ReadPanel(const Dos& dos, Panel& panel, const ConfigRecord& config, const std::function<bool()>& stop = {});
// The DOS current drive and directory become those of a panel path ("C:\\DOC\\"):
// the active panel's place is where typed commands run.
void ChangeToPanelDirectory(Dos& dos, const std::string& path);
// Frees both lists, reads the active panel, makes its path the DOS current
// directory (for a root only the drive changes), then reads the other panel.
void RereadPanels(OpContext& ctx);

// Makes a panel path ("C:\DIR\" or "C:\") the DOS current drive and directory.
void ChangeToPanelDirectory(Dos& dos, const std::string& path);

// Keeping selection and positions by name across a re-read (and a restart):
// both blocks go to one extended-memory block whose handle the session record
// keeps. Without extended memory (xms null) nothing is kept.
void SavePanelState(OpContext& ctx);
// Re-applies a saved state to each list panel still showing the saved
// directory; frees the block. Returns the panels that changed (kRefreshActive, kRefreshOther).
unsigned RestorePanelState(OpContext& ctx);

// Cursor moves of a list panel; false when the cursor did not move.
enum class CursorMove : uint8_t { Down, Up, PageDown, PageUp, Home, End };
bool MoveCursor(Panel& panel, CursorMove move);
// Puts the cursor on the first entry with that name (case ignored) and scrolls it into view.
bool LocateEntry(Panel& panel, std::string_view name);

// Ins: flips the selection of the file under the cursor (never a directory),
// then moves down when the setting asks for it.
OpResult ToggleSelection(Panel& active, const ConfigRecord& config);
// The 1-based indexes of the selected entries in list order.
std::vector<int> BuildSelectedList(const Panel& panel);

// Enter on the cursor entry: into a directory (or archive directory), into an
// archive, or runFile for a plain file (with the message that it is no archive,
// for a caller that does not run it).
OpResult EnterDirectory(OpContext& ctx);
// "\"name\" is not|a known archive type."
std::string NotAnArchiveMessage(std::string_view name);
// The Archive panel of the file under the cursor (with the messages for a
// directory or a file that is not an archive).
// Why the highlighted entry of a panel cannot be listed as an archive ("" when it
// can): no file panel or no entry, a directory, or a file of no known archive kind.
// The archive is read here (and kept for the panel): watch follows a long reading,
// and when it stops the reading the result is "" with *stopped set.
std::string ArchiveRefusal(const Dos& dos, const Panel& panel, const ArchiveReadWatch& watch = {},
                           bool* stopped = nullptr);
// Makes a file panel the archive panel of its highlighted file, to be read next.
void ShowAsArchive(Panel& panel);
OpResult EnterArchive(OpContext& ctx);
OpResult ParentDirectory(OpContext& ctx);
OpResult RootDirectory(OpContext& ctx);

// After the drive dialog: a ready drive's current directory becomes the
// active panel's path and both panels are re-read (only with AllowChDir; a
// drive that is not ready changes nothing). Both panels are redrawn in every case.
OpResult ChangeDrive(OpContext& ctx, char drive);
// Re-reads both panels and puts the active cursor back on the entry it was on
// (the first entry when that one is gone), as after a filter change.
OpResult RereadKeepingCursor(OpContext& ctx);

// The names the state block keys a panel by: the path, or for an archive
// panel the path, archive name and archive directory.
std::string PanelStateKey(const Panel& panel);

}  // namespace wyn
