// The archivers' console on the operation's screen: a window over the whole
// screen with the title centred on row 1 and the text below it; the screen
// beneath comes back when it closes.
#pragma once

#include <memory>
#include <string_view>

#include "fm/operation_support/archiver_console.h"

namespace wyn {

struct OpScreen;

std::unique_ptr<ArchiverConsole> OpenArchiverConsoleWindow(OpScreen& screen, std::string_view title);

}  // namespace wyn
