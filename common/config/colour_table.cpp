/*
 * Keeps the live screen colours. Twenty-one of them are stored as whole attribute bytes, and the
 * four TreeCD ones as separate foreground and background nibbles. Those four are read back
 * combined as foreground plus 16 times background. The constructor fills the table from the
 * defaults record. ApplyColours and CaptureColours copy by index, so the record's Colours[i] is
 * always Colour i.
 */
#include "common/config/colour_table.h"

#include "common/config/config_record.h"

namespace wyn {
namespace {

// Entries follow the Colour enum's order, since ColourLabel indexes straight into this array.
constexpr std::array<std::string_view, kColourCount> kLabels = {
    "Directory Window",       "Directory Text",          "Directory Hilight",     "Displayed Directories",
    "Directory Buttons",      "Directory Button Hilight", "Directory Emphasis",   "Selected Files",
    "Message Window",         "Message Text",            "Message Buttons",       "Message Button Hilight",
    "TreeCD Window",          "TreeCD Text",             "TreeCD HyprText",       "TreeCD Hilight Bar",
    "Status Bar",             "Function Window",         "Function Text",         "Function Buttons",
    "Function Button Hilight", "Subfunction Window",     "Subfunction Text",      "Subfunction Buttons",
    "Subfunction Button Hilight",
};

// TreeCdWindow is index 12, so the split colours are indices 12 to 15.
constexpr int kFirstTree = static_cast<int>(Colour::TreeCdWindow);

int Index(Colour c) { return static_cast<int>(c); }

}  // namespace

std::string_view ColourLabel(int index) {
    // An out-of-range index gives an empty view rather than failing.
    if (index < 0 || index >= kColourCount) return {};
    return kLabels[static_cast<size_t>(index)];
}

ColourTable::ColourTable() {
    ConfigRecord defaults;
    SetDefaultConfig(defaults);
    ApplyColours(defaults, *this);
}

// For example, TreeCdHilightBar (15) is split, but StatusBar (16) is not.
bool ColourTable::IsSplit(Colour c) { return Index(c) >= kFirstTree && Index(c) < kFirstTree + 4; }

uint8_t ColourTable::Attr(Colour c) const {
    if (IsSplit(c)) {
        const int t = Index(c) - kFirstTree;
        // For example, foreground 14 and background 1 give 14 + 16 = 30 (0x1E).
        return static_cast<uint8_t>(treeFg_[t] + 16 * treeBg_[t]);
    }
    return attr_[Index(c)];
}

void ColourTable::SetAttr(Colour c, uint8_t attr) {
    if (IsSplit(c)) {
        const int t = Index(c) - kFirstTree;
        // For example, 0x1E splits into foreground 0x0E and background 0x01.
        treeFg_[t] = attr & 0x0F;
        treeBg_[t] = attr >> 4;
        return;
    }
    attr_[Index(c)] = attr;
}

uint8_t ColourTable::Foreground(Colour c) const {
    return IsSplit(c) ? treeFg_[Index(c) - kFirstTree] : static_cast<uint8_t>(attr_[Index(c)] & 0x0F);
}

uint8_t ColourTable::Background(Colour c) const {
    return IsSplit(c) ? treeBg_[Index(c) - kFirstTree] : static_cast<uint8_t>(attr_[Index(c)] >> 4);
}

void ColourTable::SetForeground(Colour c, uint8_t fg) {
    fg &= 0x0F;
    if (IsSplit(c)) {
        treeFg_[Index(c) - kFirstTree] = fg;
    } else {
        // This keeps the background nibble. For example, attr 0x1E with fg 7 becomes 0x17.
        attr_[Index(c)] = static_cast<uint8_t>((attr_[Index(c)] & 0xF0) | fg);
    }
}

void ColourTable::SetBackground(Colour c, uint8_t bg) {
    bg &= 0x0F;
    if (IsSplit(c)) {
        treeBg_[Index(c) - kFirstTree] = bg;
    } else {
        attr_[Index(c)] = static_cast<uint8_t>((attr_[Index(c)] & 0x0F) | (bg << 4));
    }
}

void ApplyColours(const ConfigRecord& rec, ColourTable& table) {
    // Going through SetAttr splits the record's TreeCD bytes into their nibbles.
    for (int i = 0; i < kColourCount; ++i) table.SetAttr(static_cast<Colour>(i), rec.Colours[i]);
}

void CaptureColours(const ColourTable& table, ConfigRecord& rec) {
    for (int i = 0; i < kColourCount; ++i) rec.Colours[i] = table.Attr(static_cast<Colour>(i));
}

}  // namespace wyn
