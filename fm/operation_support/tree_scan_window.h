// The "Wyn Tree" windows on the screen: the scanning window with the
// directory being read and how far the scan has come, and the small notice
// shown while the tree file is read or written.
#pragma once

#include <memory>

#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/reading_views.h"

namespace wyn {

struct OpScreen;

std::unique_ptr<ReadingView> OpenTreeScanWindow(OpScreen& screen);
// text: "Reading tree file..." or "Saving tree file...".
std::unique_ptr<OpNotice> ShowTreeFileNotice(OpScreen& screen, const char* text);

}  // namespace wyn
