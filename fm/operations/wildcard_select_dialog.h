// The "Wildcard Selection" dialog of selecting files by a pattern.
#pragma once

#include <string_view>

#include "fm/operation_support/file_questions.h"
#include "fm/operation_support/op_context.h"

namespace wyn {

// The dialog, offering `lastPattern`.
WildcardRequest AskWildcardSelection(OpScreen& screen, std::string_view lastPattern);

}  // namespace wyn
