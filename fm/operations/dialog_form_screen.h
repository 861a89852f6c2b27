// Any form an operation describes (dialog_form.h), drawn on the screen and
// run until Ok or Cancel.
#pragma once

#include <optional>
#include <vector>

#include "fm/operation_support/dialog_form.h"

namespace wyn {

struct OpScreen;

// The fields as the user left them at Ok; nullopt for Cancel, Esc or Alt+C.
std::optional<std::vector<FormField>> RunDialogForm(OpScreen& screen, const DialogForm& form);

}  // namespace wyn
