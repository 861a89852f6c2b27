// Selection and positions of both panels kept across a re-read, and across a
// restart by the launcher: per panel a 16606-byte block of path, top-line name,
// cursor name and the selected names in blank-padded 8+3 form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wyn {

struct SavedPanelState {
    static constexpr size_t kBlockSize = 16606;
    static constexpr size_t kMaxSelected = 1500;
    static constexpr size_t kNameMax = 12;  // the top and cursor names are cut to this

    bool present = false;  // false: the panel was empty or not a list when saved
    std::string path;      // up to 79 characters
    std::string topName;   // up to 12
    std::string cursorName;
    std::vector<std::string> selected;  // names with point and extension

    std::vector<uint8_t> Encode() const;
    // Decodes a block; lengths are clamped to their fields.
    static SavedPanelState Decode(const uint8_t* block, size_t size);
};

// The whole saved state of both panels, kept in the program beside the block in
// extended memory. The block's fixed layout holds at most 1500 selected names a
// panel, and that is what a restart by the launcher gets back; a re-read within
// one run gets back every selected entry from here.
struct SavedStateMemo {
    bool held = false;
    uint16_t handle = 0;  // the block it goes with
    SavedPanelState left, right;
};

// "README.TXT" <-> "README  TXT" (8 + 3, blank padded, no point).
std::string ToPadded83(const std::string& name);
std::string FromPadded83(const uint8_t* slot);

}  // namespace wyn
