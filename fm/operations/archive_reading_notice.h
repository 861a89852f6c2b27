// The notice on the screen while an archive is read whole to be listed: its
// name, how much has been read and how to stop.
#pragma once

#include <memory>
#include <string_view>

#include "fm/operation_support/reading_views.h"

namespace wyn {

struct OpScreen;

std::unique_ptr<ReadingView> OpenArchiveReadingNotice(OpScreen& screen, std::string_view name);

}  // namespace wyn
