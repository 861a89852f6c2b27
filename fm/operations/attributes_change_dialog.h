// The "Set File Attributes" dialog of the Change file attribute(s) command, as
// a form, and its notice while several files change.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "fm/operation_support/dialog_form.h"
#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_ui.h"

namespace wyn {

// The form for the prompt: a box for each attribute (Read Only, Hidden,
// System, Archive, in this order), then Merge and Clear for several files.
DialogForm AttributesForm(const AttributePrompt& prompt);
// The choice the boxes of the form as the user left them make.
AttributeChoice AttributeChoiceOfFields(const std::vector<FormField>& fields);
// The choice, or nullopt when cancelled (a UI without dialogs cancels).
std::optional<AttributeChoice> AskAttributes(OpUi& ui, const AttributePrompt& prompt);
// The same on a screen.
std::optional<AttributeChoice> AskAttributes(OpScreen& screen, const AttributePrompt& prompt);
// Its notice while several files change.
std::unique_ptr<OpNotice> ShowAttributesNotice(OpScreen& screen);

}  // namespace wyn
