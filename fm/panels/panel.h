// A panel as the program works with it: the fields of its record and, in the
// list modes, its entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fm/panels/file_entry.h"
#include "fm/panels/panel_cursor.h"
#include "fm/panels/panel_record.h"
#include "platform/dos/dos_code.h"

namespace wyn {

// A panel lists every entry of its directory up to this many; only a directory
// larger still (or a list the memory cannot hold) is shown in part.
constexpr int kMaxPanelEntries = 1'000'000;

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
    // Sizes of the selected entries and of all of them, kept as the selection
    // changes so that a key in a large directory never adds them up again.
    int64_t selectedBytes = 0;
    int64_t totalBytes = 0;
    std::vector<FileEntry> entries;
    // The directory held more entries than a panel lists or memory could hold: the
    // rest is not listed, and the path line ends in " +" so the user is not misled
    // into thinking it is all.
    bool truncated = false;
    // Why the last read found nothing: kDosOk, or the DOS code of a directory that could
    // not be read (access denied, gone), which the panel shows instead of its list.
    DosCode readError = kDosOk;
    // The Long names mode (one switch for the program, kept by both panels):
    // the list shows and sorts the entries' host names instead of their DOS names.
    bool longNames = false;
    // In that mode, the directory's host path as the path line shows it, and
    // the DOS path it was found for (read with the list, not at every redraw).
    std::string shownPath, shownPathOf;

    bool IsListMode() const { return PanelModeHasList(mode); }
    bool ListsFiles() const { return PanelModeListsFiles(mode); }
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
    // Whether Ins marks the entry: files and links, and in an archive panel folders too
    // (copied out with everything below them).
    bool Markable(const FileEntry& e) const {
        return e.Selectable() || (mode == kPanelArchive && e.name != "." && e.name != "..");
    }
    // Selects or deselects one entry of the list, keeping the count and total.
    void Select(FileEntry& e, bool on) {
        if (e.selected == on) return;
        e.selected = on;
        selectedCount += on ? 1 : -1;
        selectedBytes += on ? e.size : -e.size;
    }
    void ClearSelection() {
        for (FileEntry& e : entries) e.selected = false;
        selectedCount = 0;
        selectedBytes = 0;
    }
    // Counts and totals again from the entries, after the list was built or changed as a whole.
    void Recount() {
        selectedCount = 0;
        selectedBytes = totalBytes = 0;
        for (const FileEntry& e : entries) {
            totalBytes += e.size;
            if (e.selected) {
                ++selectedCount;
                selectedBytes += e.size;
            }
        }
    }
    // Lines of the list area (V) for a panel window whose bottom row is height.
    int VisibleLines() const { return height - 7; }
};

}  // namespace wyn
