// The "Describe File(s)" dialog and its notice, as the screen shows them for
// the Describe File(s) command.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "fm/operation/file_questions.h"
#include "fm/operation/op_ui.h"

namespace wyn {

// The "Describe File(s)" dialog on the screen.
std::optional<std::string> AskDescription(OpScreen& screen, const DescribePrompt& prompt);
// Its notice while several files are described.
std::unique_ptr<OpNotice> ShowDescribingNotice(OpScreen& screen);

}  // namespace wyn
