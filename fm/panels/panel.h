// A panel as the program works with it: the fields of its record and, in the
// list modes, its entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fm/panels/file_entry.h"
#include "fm/panels/panel_cursor.h"
#include "fm/panels/panel_record.h"

namespace wyn {

constexpr int kMaxPanelEntries = 1500;

struct Panel {
    int left = 1;
    int width = 32;
    int top = 1;
    int height = 19;
    bool active = false;
    bool isLeft = true;
    uint8_t mode = kPanelFiles;
    std::string rememberedName;  // archive file in mode 6; else the entry under the cursor at the last run
    std::string path;            // always ends in "\"
    std::string archivePath;     // mode 6: directory inside the archive ("" at its root)
    int topIndex = 0;
    int cursor = 0;
    int selectedCount = 0;
    std::vector<FileEntry> entries;
    // The directory held more than 1500 entries: the rest is not listed, and the
    // path line ends in " +" so the user is not misled into thinking it is all.
    bool truncated = false;
    // Why the last read found nothing: 0, or the DOS code of a directory that could not
    // be read (5 access denied, 3 gone), which the panel shows instead of its list.
    int readError = 0;

    bool IsListMode() const { return PanelModeHasList(mode); }
    int Count() const { return static_cast<int>(entries.size()); }
    const FileEntry* Current() const {
        return IsListMode() && cursor >= 1 && cursor <= Count() ? &entries[static_cast<size_t>(cursor - 1)] : nullptr;
    }
    FileEntry* Current() {
        return IsListMode() && cursor >= 1 && cursor <= Count() ? &entries[static_cast<size_t>(cursor - 1)] : nullptr;
    }
    PanelPosition Position() const { return {Count(), topIndex, cursor}; }
    void SetPosition(const PanelPosition& p) {
        topIndex = p.top;
        cursor = p.cursor;
    }
    // Lines of the list area (V) for a panel window whose bottom row is height.
    int VisibleLines() const { return height - 7; }
};

}  // namespace wyn
