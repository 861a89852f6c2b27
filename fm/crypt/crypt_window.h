// The progress window of the encryption commands.
#pragma once

#include "fm/ops/file_bars_window.h"

namespace wyn {

inline uint8_t CryptWindowLayout(uint8_t wipeMethod, int files) { return FileBarsLayout(wipeMethod, files); }

class CryptWindow : public FileBarsWindow {
public:
    CryptWindow(VideoModel& video, Dialogs& dialogs, const ColourTable& colours, uint8_t layout, int files)
        : FileBarsWindow(video, dialogs, colours, "File Encryption", layout, files) {}
};

}  // namespace wyn
