/*
 * Converts one panel's SavedPanelState to and from its fixed block: a length-prefixed path,
 * top-line name and cursor name, then 11-byte 8+3 name slots. Encode starts from a zeroed block
 * and writes nothing more for an absent panel, so Decode reads it back as an empty path, which
 * means not present.
 */
#include "fm/panels/saved_panel_state.h"

#include <algorithm>
#include <cstring>

#include "fm/panels/mask_match.h"

namespace wyn {

namespace {
// Each string field is one length byte and its characters. The path takes 1 + 79 = 80 bytes and
// each name 1 + 12 = 13, which puts the cursor name at 93 and the slots at 106. Then 106 + 1500 ×
// 11 = 16606, the block size.
constexpr size_t kPathOff = 0, kPathMax = 79;
constexpr size_t kTopOff = 80, kCursorOff = 93, kNameMax = SavedPanelState::kNameMax;
constexpr size_t kSlotsOff = 106, kSlotSize = 11;

void PutString(std::vector<uint8_t>& b, size_t off, const std::string& s, size_t max) {
    const size_t n = std::min(s.size(), max);
    b[off] = static_cast<uint8_t>(n);
    std::memcpy(b.data() + off + 1, s.data(), n);
}

std::string GetString(const uint8_t* b, size_t off, size_t max) {
    // A damaged length byte is clamped to the field, so a read never runs on into the next field.
    const size_t n = std::min<size_t>(b[off], max);
    return std::string(reinterpret_cast<const char*>(b + off + 1), n);
}
}  // namespace

std::string ToPadded83(const std::string& name) {
    std::string_view n, e;
    SplitNameExt(name, n, e);
    std::string out(11, ' ');
    std::copy_n(n.begin(), std::min<size_t>(n.size(), 8), out.begin());
    std::copy_n(e.begin(), std::min<size_t>(e.size(), 3), out.begin() + 8);
    return out;
}

std::string FromPadded83(const uint8_t* slot) {
    std::string n(reinterpret_cast<const char*>(slot), 8), e(reinterpret_cast<const char*>(slot + 8), 3);
    while (!n.empty() && (n.back() == ' ' || n.back() == '\0')) n.pop_back();
    while (!e.empty() && (e.back() == ' ' || e.back() == '\0')) e.pop_back();
    return e.empty() ? n : n + "." + e;
}

std::vector<uint8_t> SavedPanelState::Encode() const {
    std::vector<uint8_t> b(kBlockSize, 0);
    if (!present) return b;
    PutString(b, kPathOff, path, kPathMax);
    PutString(b, kTopOff, topName, kNameMax);
    PutString(b, kCursorOff, cursorName, kNameMax);
    const size_t n = std::min(selected.size(), kMaxSelected);
    for (size_t i = 0; i < n; ++i) {
        const std::string padded = ToPadded83(selected[i]);
        std::memcpy(b.data() + kSlotsOff + i * kSlotSize, padded.data(), kSlotSize);
    }
    return b;
}

SavedPanelState SavedPanelState::Decode(const uint8_t* block, size_t size) {
    SavedPanelState s;
    if (!block || size < kBlockSize) return s;
    s.path = GetString(block, kPathOff, kPathMax);
    s.present = !s.path.empty();
    s.topName = GetString(block, kTopOff, kNameMax);
    s.cursorName = GetString(block, kCursorOff, kNameMax);
    for (size_t i = 0; i < kMaxSelected; ++i) {
        const uint8_t* slot = block + kSlotsOff + i * kSlotSize;
        // Encode leaves every unused slot zero, so a zero first byte ends the list.
        if (slot[0] == 0) break;
        s.selected.push_back(FromPadded83(slot));
    }
    return s;
}

}  // namespace wyn
