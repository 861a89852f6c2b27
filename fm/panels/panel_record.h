// A panel's 196-byte record as it lies in the session record (the active
// panel at 2874, the other at 3070). The layout is shared with the resident
// launcher, so it is read and written field by field; values read are clamped
// so a damaged record cannot point past a list or a field.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace wyn {

enum PanelMode : uint8_t {
    kPanelFiles = 1,
    kPanelBrief = 2,
    kPanelInfo = 3,
    kPanelQuickView = 4,
    kPanelArchive = 6,
};

// Modes 1, 2 and 6 hold an entry list.
bool PanelModeHasList(uint8_t mode);
// Whether a panel in this mode lists a directory (Files or Brief), as file commands need.
bool PanelModeListsFiles(uint8_t mode);

struct PanelRecord {
    static constexpr size_t kSize = 196;
    static constexpr uint16_t kMaxEntries = 1500;
    static constexpr size_t kNameLen = 12, kPathLen = 80;

    uint8_t left = 0;    // leftmost column of the frame (1 or 32)
    uint8_t width = 0;   // frame included (32)
    uint8_t top = 0;     // top row (1)
    uint8_t height = 0;  // set by the panel-size rule
    uint8_t active = 0;
    uint8_t isLeft = 0;
    uint8_t mode = kPanelFiles;
    uint16_t count = 0;  // 0..1500
    // Offset 9 holds the far pointer of the entry list on DOS. Lists never
    // outlive a run here, so it is written as nil and ignored when read.
    uint16_t reserved13 = 0;
    std::string rememberedName;  // String[12]: archive name in mode 6, else the cursor entry at the last run
    std::string path;            // String[80], ends in "\"
    std::string archivePath;     // String[80]: directory inside the archive in mode 6
    uint16_t topIndex = 0;       // 1-based, 0 for an empty list
    uint16_t cursor = 0;         // 1-based, 0 for an empty list
    uint16_t selectedCount = 0;

    bool operator==(const PanelRecord&) const = default;
};

// Reads a record. An unknown mode becomes Files; count is at most 1500; the
// cursor lies in 1..count and the top index in 1..cursor (all 0 for an empty
// list); the selected count is at most count; strings are cut to their fields.
void DecodePanelRecord(std::span<const uint8_t, PanelRecord::kSize> in, PanelRecord& p);
void EncodePanelRecord(const PanelRecord& p, std::span<uint8_t, PanelRecord::kSize> out);

}  // namespace wyn
