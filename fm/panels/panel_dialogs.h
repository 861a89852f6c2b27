// The three panel dialogs: the sort key of a side, the file filter and the
// drive of the active panel. They only ask; saving the configuration and
// re-reading the panels are left to the caller (see ChangeDrive and
// RereadKeepingCursor in panel_ops.h).
#pragma once

#include <functional>
#include <optional>

#include "common/command_table.h"
#include "fm/panels/dialog_style.h"
#include "fm/panels/panel.h"

namespace wyn {

class Input;
class VideoModel;
class ColourTable;
class Dos;
struct ConfigRecord;

constexpr int kHelpSortKey = CommandHelpTopic(CommandCode::SortKey), kHelpFilter = CommandHelpTopic(CommandCode::Filter),
              kHelpDrive = CommandHelpTopic(CommandCode::CurrentDrive);

// The sort-key dialog for the active panel's side (modes 1, 2 and 6 only).
// True when Ok stored a key (0..4) in LeftSortKey or RightSortKey.
bool SelectSortKey(Input& input, VideoModel& video, const ColourTable& colours, ConfigRecord& config,
                   const Panel& active, const HelpCallback& help);

// The file filter dialog. True when accepted: both masks are stored as typed.
bool ChangeFilter(Input& input, VideoModel& video, const ColourTable& colours, ConfigRecord& config,
                  const HelpCallback& help);

// The drive dialog for the active panel (modes 1 and 2 only): one button per
// mapped drive. The chosen letter, or nullopt on Esc.
std::optional<char> SelectDrive(Input& input, VideoModel& video, const ColourTable& colours, const Dos& dos,
                                const Panel& active, const HelpCallback& help);

}  // namespace wyn
