// What the Info and QuickView panels read, over the DOS file layer.
#pragma once

#include <memory>

#include "fm/panels/panel_draw.h"

namespace wyn {

class Dos;
struct Host;

std::unique_ptr<PanelContent> MakeDosPanelContent(const Dos& dos, Host& host);

}  // namespace wyn
