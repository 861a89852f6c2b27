// The "Set File Attributes" dialog and its notice, as the screen shows them
// for the Change file attribute(s) command.
#pragma once

#include <memory>
#include <optional>

#include "fm/operation/file_questions.h"
#include "fm/operation/op_ui.h"

namespace wyn {

// The "Set File Attributes" dialog on the screen.
std::optional<AttributeChoice> AskAttributes(OpScreen& screen, const AttributePrompt& prompt);
// Its notice while several files change.
std::unique_ptr<OpNotice> ShowAttributesNotice(OpScreen& screen);

}  // namespace wyn
