// The Falling Stone screen saver: characters picked at random drop to the
// bottom of the screen and vanish, until the screen is empty and the Snake
// takes over. A key, a mouse button or a held shift key ends it.
#pragma once

#include "fm/shell/saver_io.h"

namespace wyn {

// snakeLength is SaverSnakeLength, for the Snake that follows an emptied screen.
void RunFallingStoneSaver(SaverIo& io, int snakeLength);

}  // namespace wyn
