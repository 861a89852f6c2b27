// SetupWyn's form dialogs: each edits a copy of the working configuration and
// puts it in place only when the user accepts it. All return whether they did.
#pragma once

#include "common/config/config_record.h"

namespace wyn {

class Dialogs;

// The six switches of the file manager (menu code 100).
bool EditMiscellaneous(Dialogs& dialogs, ConfigRecord& working);
// Delay, kind and external command of the screen saver (101).
bool EditScreenSaver(Dialogs& dialogs, ConfigRecord& working);
// Directories and output path of UnZip (106).
bool EditUnzip(Dialogs& dialogs, ConfigRecord& working);
// The command lines of one external archiver (201..204 for ArchiverKind 0..3).
bool EditArchiver(Dialogs& dialogs, ConfigRecord& working, int archiver);

}  // namespace wyn
