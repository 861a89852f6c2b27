// The View command's text viewer over a file named by a DOS path.
#pragma once

#include <string_view>

#include "fm/view/viewer_context.h"

namespace wyn {

class Dos;

void ViewTextFile(ViewerContext& ctx, const Dos& dos, std::string_view path);

}  // namespace wyn
