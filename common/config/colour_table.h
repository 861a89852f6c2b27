// The 25 screen colours every part of the programs draws with: the live copy
// of the configuration's Colours, named by the labels SetupWyn shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace wyn {

struct ConfigRecord;

enum class Colour : uint8_t {
    DirectoryWindow = 0,
    DirectoryText,
    DirectoryHilight,
    DisplayedDirectories,
    DirectoryButtons,
    DirectoryButtonHilight,
    DirectoryEmphasis,
    SelectedFiles,
    MessageWindow,
    MessageText,
    MessageButtons,
    MessageButtonHilight,
    TreeCdWindow,
    TreeCdText,
    TreeCdHyprText,
    TreeCdHilightBar,
    StatusBar,
    FunctionWindow,
    FunctionText,
    FunctionButtons,
    FunctionButtonHilight,
    SubfunctionWindow,
    SubfunctionText,
    SubfunctionButtons,
    SubfunctionButtonHilight,
};

constexpr int kColourCount = 25;

// "Directory Window" .. "Subfunction Button Hilight", by index.
std::string_view ColourLabel(int index);
inline std::string_view ColourLabel(Colour c) { return ColourLabel(static_cast<int>(c)); }

// The four TreeCD colours are kept as separate foreground and background
// values (the tree and pick-list code sets them apart); the others are whole
// attribute bytes.
class ColourTable {
public:
    ColourTable();

    // The attribute byte (foreground + 16 x background for the TreeCD colours).
    uint8_t Attr(Colour c) const;
    uint8_t operator[](Colour c) const { return Attr(c); }
    // Sets a whole attribute; for a TreeCD colour its nibbles become foreground and background.
    void SetAttr(Colour c, uint8_t attr);

    static bool IsSplit(Colour c);
    // Foreground and background of any colour (the nibbles of its attribute).
    uint8_t Foreground(Colour c) const;
    uint8_t Background(Colour c) const;
    // Values above 15 are cut to their low nibble so the combined byte stays an attribute.
    void SetForeground(Colour c, uint8_t fg);
    void SetBackground(Colour c, uint8_t bg);

private:
    std::array<uint8_t, kColourCount> attr_{};
    std::array<uint8_t, 4> treeFg_{};
    std::array<uint8_t, 4> treeBg_{};
};

// Copies the record's Colours into the live table (TreeCD colours split).
void ApplyColours(const ConfigRecord& rec, ColourTable& table);
// Copies the live table into the record's Colours (TreeCD colours combined).
void CaptureColours(const ColourTable& table, ConfigRecord& rec);

}  // namespace wyn
