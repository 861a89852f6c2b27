// Reading a directory into a panel's entry list: filtering, letter case, the
// entry limit, sorting and descriptions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fm/panels/panel.h"

namespace wyn {

class Dos;

struct ReadOptions {
    bool showHidden = false;
    std::string includeMask = "*.*";
    std::string excludeMask;
    uint8_t sortKey = 1;
    // The Long names mode: names sort by their host names.
    bool hostNames = false;
    size_t memoryBudget = 0;  // bytes the sort may take; 0: no limit
    int maxEntries = kMaxPanelEntries;  // entries listed at most; the rest makes the list partial
    // Asked while the descriptions are read; true leaves the rest of them out (Esc).
    std::function<bool()> stop;
    // Asked for each entry listed; true ends the listing with the entries read so
    // far, marked as not the whole directory (Esc during a huge directory).
    std::function<bool()> stopListing;
};

// Rebuilds the list of a Files or Brief panel from its path. Returns the sort status
// (0, 1 not enough memory, 2 more entries than a panel lists); either error leaves
// the panel marked as not showing the whole directory.
int ReadDirectoryPanel(const Dos& dos, Panel& panel, const ReadOptions& options);
// Frees the list: count, top index and cursor become 0 (nothing for Info and QuickView).
void FreePanelList(Panel& panel);

}  // namespace wyn
