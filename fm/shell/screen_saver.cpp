/*
 * Picks the saver from config.SaverType and passes SaverSnakeLength to each of them, because each
 * one can end in or run a Snake.
 */
#include "fm/shell/screen_saver.h"

#include "fm/shell/saver_falling_stone.h"
#include "fm/shell/saver_snake.h"

namespace wyn {

void RunScreenSaver(SaverIo& io, const ConfigRecord& config, const ExternalSaverShell& shell) {
    switch (config.SaverType) {
        case 1: return RunSnakeSaver(io, config.SaverSnakeLength);
        case 3: return RunExternalSaver(io, config.SaverCommand, config.SaverSnakeLength, shell);
        default: return RunFallingStoneSaver(io, config.SaverSnakeLength);
    }
}

}  // namespace wyn
