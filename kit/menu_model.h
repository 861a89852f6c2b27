// A pull-down menu as data: the menu bar, its submenus and their items, in the
// shape the menu library stores them. The library reader builds it, the
// generator of our own library writes it, the pull-down component shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wyn {

struct MenuItem {
    // Offset from the submenu's top-left corner: rows in a vertical submenu,
    // columns in a menu bar. A framed submenu therefore starts its items at 1.
    uint8_t position = 0;
    uint8_t hotPos = 0;  // 1-based index of the hot character in text; 0 = none
    int32_t key = 0;     // what choosing the item returns
    std::string text;    // CP437
    std::string help;    // CP437; shown on the help row while highlighted
    int submenu = -1;    // index in Menu::submenus of the submenu this item opens
    bool disabled = false;
};

// The six frame characters, in this order.
enum MenuFrame { kFrameTopLeft, kFrameBottomLeft, kFrameTopRight, kFrameBottomRight, kFrameHoriz, kFrameVert };

// Colour slots of a submenu.
enum MenuColour {
    kColourFrame,
    kColourHeader,
    kColourItem,
    kColourHilite,
    kColourHot,
    kColourHelp,
    kColourDisabled,
    kColourHiliteHot,  // hot character of the highlighted item; 0 = the highlight colour
};

struct Submenu {
    uint8_t left = 1, top = 1;
    uint8_t right = 0, bottom = 0;  // 0 = worked out from the items
    uint8_t helpRow = 0;            // 0 = no help line
    bool horizontal = false;        // a menu bar
    std::array<uint8_t, 6> frame{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::array<uint8_t, 8> colours{0x70, 0x70, 0x70, 0x07, 0x74, 0x70, 0x70, 0};
    std::string header;
    // The four display settings of the library's settings record:
    // [0] help row counted from the screen's bottom (1 = last row) when not 0;
    // [1] 1 = the submenu casts a shadow; [2] and [3] are kept but unused.
    std::array<uint16_t, 4> settings{0, 0, 0, 15};
    std::vector<MenuItem> items;
    int parent = -1;      // submenu index; -1 for the menu bar
    int parentItem = -1;  // index of the item in the parent that opens this one

    bool Framed() const {
        for (uint8_t c : frame)
            if (c != 0xFF) return true;
        return false;
    }
};

struct Menu {
    int version = 2;          // library format it came from (1 or 2)
    std::string selectKeys;   // characters that choose the highlighted item
    std::vector<Submenu> submenus;  // [0] is the menu bar once there is one
};

}  // namespace wyn
