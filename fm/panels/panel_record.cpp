/*
 * Converts a panel's fixed-size saved record to and from a PanelRecord, each field at a fixed byte
 * offset through the Get and Put helpers. Decoding starts from a default record and repairs what
 * it cannot use: an unknown mode becomes Files, the count is capped at kMaxEntries, and cursor,
 * top index and selection are clamped to that count. Encoding writes the fields back as they are
 * and stores zero in the four bytes at kOffEntries. PanelModeListsFiles and PanelModeHasList sort
 * modes into those listing files and those with any list.
 */
#include "fm/panels/panel_record.h"

#include <algorithm>

#include "common/byte_fields.h"

namespace wyn {
namespace {
constexpr size_t kOffLeft = 0, kOffWidth = 1, kOffTop = 2, kOffHeight = 3, kOffActive = 4, kOffIsLeft = 5,
                 kOffMode = 6, kOffCount = 7, kOffEntries = 9, kOffReserved = 13, kOffRemembered = 15, kOffPath = 28,
                 kOffArchivePath = 109, kOffTopIndex = 190, kOffCursor = 192, kOffSelected = 194;

bool KnownMode(uint8_t m) {
    return m == kPanelFiles || m == kPanelBrief || m == kPanelInfo || m == kPanelQuickView || m == kPanelArchive;
}
}  // namespace

bool PanelModeListsFiles(uint8_t mode) { return mode == kPanelFiles || mode == kPanelBrief; }
bool PanelModeHasList(uint8_t mode) { return PanelModeListsFiles(mode) || mode == kPanelArchive; }

void DecodePanelRecord(std::span<const uint8_t, PanelRecord::kSize> in, PanelRecord& p) {
    std::span<const uint8_t> b(in);
    p = PanelRecord{};
    p.left = Get8(b, kOffLeft);
    p.width = Get8(b, kOffWidth);
    p.top = Get8(b, kOffTop);
    p.height = Get8(b, kOffHeight);
    p.active = Get8(b, kOffActive);
    p.isLeft = Get8(b, kOffIsLeft);
    const uint8_t mode = Get8(b, kOffMode);
    p.mode = KnownMode(mode) ? mode : static_cast<uint8_t>(kPanelFiles);
    p.count = std::min(Get16(b, kOffCount), PanelRecord::kMaxEntries);
    p.reserved13 = Get16(b, kOffReserved);
    p.rememberedName = GetPString(b, kOffRemembered, PanelRecord::kNameLen);
    p.path = GetPString(b, kOffPath, PanelRecord::kPathLen);
    p.archivePath = GetPString(b, kOffArchivePath, PanelRecord::kPathLen);
    if (p.count == 0) {
        p.topIndex = p.cursor = p.selectedCount = 0;
    } else {
        // The cursor is clamped to 1..count first, then the top index to 1..cursor, so the top
        // never lies below the cursor: count 5, stored cursor 9 and top 7 give cursor 5, top 5.
        p.cursor = std::clamp<uint16_t>(Get16(b, kOffCursor), 1, p.count);
        p.topIndex = std::clamp<uint16_t>(Get16(b, kOffTopIndex), 1, p.cursor);
        p.selectedCount = std::min(Get16(b, kOffSelected), p.count);
    }
}

void EncodePanelRecord(const PanelRecord& p, std::span<uint8_t, PanelRecord::kSize> out) {
    std::span<uint8_t> b(out);
    Put8(b, kOffLeft, p.left);
    Put8(b, kOffWidth, p.width);
    Put8(b, kOffTop, p.top);
    Put8(b, kOffHeight, p.height);
    Put8(b, kOffActive, p.active);
    Put8(b, kOffIsLeft, p.isLeft);
    Put8(b, kOffMode, p.mode);
    Put16(b, kOffCount, p.count);
    // Zero is written whatever p holds; decoding never reads these bytes back.
    Put32(b, kOffEntries, 0);
    Put16(b, kOffReserved, p.reserved13);
    PutPString(b, kOffRemembered, PanelRecord::kNameLen, p.rememberedName);
    PutPString(b, kOffPath, PanelRecord::kPathLen, p.path);
    PutPString(b, kOffArchivePath, PanelRecord::kPathLen, p.archivePath);
    Put16(b, kOffTopIndex, p.topIndex);
    Put16(b, kOffCursor, p.cursor);
    Put16(b, kOffSelected, p.selectedCount);
}

}  // namespace wyn
