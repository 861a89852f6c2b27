// The pull-down menu: a menu bar with submenus that drop from its items, hot
// characters, a help row for the highlighted item, disabled items and the mouse.
// Choose leaves the menu on the screen; Erase (or destruction) puts back what
// lay beneath.
//
// Keys: Left/Right move along the bar (with a submenu open, the next one opens in
// its place); Down or Enter opens a bar item's submenu; Up/Down/Home/End move in a
// submenu, passing over disabled items; Right opens a nested submenu, Left closes
// it; Enter, a character of the menu's select keys or an item's hot character
// (either case) chooses; Esc or the right button closes one level, and on the bar
// ends without a choice, as F10 or a click outside the menu do at once. A left
// click opens or chooses the item under the pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/input.h"
#include "kit/menu_model.h"

namespace wyn {

struct MenuChoice {
    bool chosen = false;  // false: the menu was left without a choice (Esc, a click outside)
    int32_t key = 0;      // the chosen item's key
    uint8_t endKey = 0;   // the key code that ended the choice; Esc when nothing was chosen
};

class PulldownMenu {
public:
    PulldownMenu(Input& input, Menu menu);
    ~PulldownMenu();
    PulldownMenu(const PulldownMenu&) = delete;
    PulldownMenu& operator=(const PulldownMenu&) = delete;

    // Every item with this key stays visible but cannot be chosen.
    void DisableItem(int32_t key) { SetDisabled(key, true); }
    void EnableItem(int32_t key) { SetDisabled(key, false); }

    // Shows the bar (if not shown) and lets the user choose. The highlight of every
    // submenu is remembered for the next call.
    MenuChoice Choose();
    // Restores the screen under the bar, the submenus and the help row.
    void Erase();
    bool Shown() const { return !patches_.empty(); }

    const Menu& menu() const { return menu_; }

private:
    // A rectangle of the screen saved when drawn over and put back on destruction.
    class Patch {
    public:
        Patch(VideoModel& v, int col1, int row1, int col2, int row2);
        ~Patch();
        Patch(const Patch&) = delete;
        Patch& operator=(const Patch&) = delete;

    private:
        VideoModel& v_;
        int col1_, row1_, col2_, row2_;
        std::vector<Cell> cells_;
    };
    struct Rect {
        int left, top, right, bottom;
        bool Contains(int col, int row) const { return col >= left && col <= right && row >= top && row <= bottom; }
    };
    struct Level {
        int sub;
        std::unique_ptr<Patch> patch;
    };

    void SetDisabled(int32_t key, bool disabled);
    VideoModel& Video();
    // Screen rectangles of the submenus, worked out when the menu is shown.
    void Measure();
    Rect Measure(int sub) const;
    Rect Bounds(int sub) const;
    int ItemCol(int sub, const MenuItem& it) const;
    int ItemRow(int sub, const MenuItem& it) const;
    int HelpRow(int sub) const;
    bool Selectable(const MenuItem& it) const { return it.submenu >= 0 || !it.disabled; }
    int ItemAt(int sub, int col, int row) const;

    void Show();
    void OpenLevel(int sub);
    void CloseLevel();
    void CloseTo(size_t depth);
    void DrawSubmenu(int sub);
    void DrawItem(int sub, int index, bool hilite);
    void DrawHelp();
    void Move(int delta);
    void MoveTo(int index);
    // Moves the bar highlight (with a submenu open: closes it and opens the new one).
    void MoveBar(int delta);
    // Acts on the highlighted item of the innermost level: opens its submenu or chooses it.
    bool Activate(uint8_t endKey, MenuChoice& out);
    bool HotKey(uint8_t code, MenuChoice& out);
    bool Click(uint8_t code, MenuChoice& out);

    int Current() const { return levels_.back().sub; }
    int& Cursor(int sub) { return cursor_[static_cast<size_t>(sub)]; }

    Input& input_;
    Menu menu_;
    std::vector<Rect> bounds_;
    std::vector<int> cursor_;  // highlighted item of each submenu
    std::vector<std::unique_ptr<Patch>> patches_;  // bar and help rows
    std::vector<Level> levels_;                    // open submenus, bar first
    bool cursorWasVisible_ = true;
};

}  // namespace wyn
