// Change file attribute(s): sets the read-only, hidden, system and archive
// bits of the highlighted file or of every selected file of the active panel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/command_table.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

constexpr int kHelpAttributes = CommandHelpTopic(CommandCode::Attributes);
// The bits the dialog offers.
constexpr uint8_t kEditableAttributes = 0x01 | 0x02 | 0x04 | 0x20;

using AttributeAsker = std::function<std::optional<AttributeChoice>(const AttributePrompt&)>;

// A file's attributes after the change. One file takes exactly the checked
// bits; several files add them (Merge), lose them (Clear) or take exactly
// them. Bits the dialog does not offer are kept.
uint8_t ChangedAttributes(uint8_t current, const AttributeChoice& choice, bool several);

// The command with `ask` as its dialog.
OpResult ChangeAttributes(OpContext& ctx, const AttributeAsker& ask);
// The command with the dialog of the operation's OpUi (a UI without dialogs cancels).
OpResult AttributesCommand(OpContext& ctx);

}  // namespace wyn
