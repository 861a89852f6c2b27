// The five panel sort keys. Directories always come first, in name order.
#pragma once

#include <cstdint>
#include <string>

#include "fm/panels/file_entry.h"

namespace wyn {

enum PanelSortKey : uint8_t { kSortUnsorted = 0, kSortName = 1, kSortExtension = 2, kSortTime = 3, kSortSize = 4 };

// Whether x comes before y under the key. With hostNames (the Long names mode)
// the name and extension keys are those of the host names, their ASCII letters
// compared without case (ties by their bytes), the extension after the last point.
bool EntryLess(uint8_t key, const FileEntry& x, const FileEntry& y, bool hostNames = false);
// The extension key: extension, then the name without it, cut to 12; code 1 in front for a directory.
std::string ExtensionSortKey(const FileEntry& e);

}  // namespace wyn
