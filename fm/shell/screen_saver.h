// RunScreenSaver: the saver SaverType chooses - 1 Snake, 3 External, any
// other value the Falling Stone - until the user ends it. The screen is left
// as it was found.
#pragma once

#include "common/config/config_record.h"
#include "fm/shell/saver_external.h"
#include "fm/shell/saver_io.h"

namespace wyn {

void RunScreenSaver(SaverIo& io, const ConfigRecord& config, const ExternalSaverShell& shell);

}  // namespace wyn
