// The scrolling list window with a highlight bar, type-ahead search, a scroll
// bar on its right frame and mouse support: the command history, the found
// files, the directory tree and SetupWyn's function list all run in one.
//
// The caller sets the fields below (the constructor gives the defaults), then
// Open, Run and Close. After Run, lastKey is the key that ended the list and
// current the item under the bar.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit/input.h"
#include "kit/window.h"

namespace wyn {

class PickList {
public:
    // Fills text with the text of item n (1-based).
    using ItemTextProc = std::function<void(int32_t n, std::string& text)>;

    explicit PickList(Input& input);
    ~PickList();
    PickList(const PickList&) = delete;
    PickList& operator=(const PickList&) = delete;

    // Puts every setting back to its default (closing an open window first).
    void Init();
    // Draws the window and the items; does nothing for an empty list.
    void Open();
    // The key loop; returns at once (with 27) when nothing is open.
    void Run();
    // Restores the screen beneath.
    void Close();

    bool IsOpen() const { return window_.has_value(); }
    // The list ended with a select key.
    bool Chosen() const;
    // Open, Run and Close in one: the item chosen (1..count), or nothing when
    // the list was left without a choice.
    std::optional<int32_t> Pick();
    // Lines of the list area and the inner width, as Open computed them.
    int Lines() const { return bottom - top - 3; }
    int InnerWidth() const { return right - left - 1; }

    // Settings.
    int left = 1, top = 1, right = 30, bottom = 15;
    // 0 none, 1 single, 2 double, 3 double with shadow, 7 and 8 single with
    // shadow, 4..6 single; 9 and above: a frame of that character.
    uint8_t frameStyle = 2;
    std::string title = "HyperList";  // CP437, at most 80 characters shown
    uint8_t windowColours = 0x1F;     // frame, title, separator, scroll bar
    uint8_t itemColours = 0x17;
    uint8_t barColours = 0x4E;
    uint8_t searchColours = 0x4F;
    uint8_t barLeft = 0x10, barRight = 0x11;  // "►" and "◄"
    bool scrollBar = true;
    bool sorted = false;  // ascending by upper-cased text: the search can halve
    bool abortGivesEsc = true;
    std::string selectKeys = {'\r', static_cast<char>(key::kF10)};
    std::string abortKeys = {'\x1B', static_cast<char>(key::kMouseRight)};
    int32_t count = 0;
    int32_t current = 1;
    int32_t firstVisible = 1;
    std::string searchText;
    ItemTextProc itemText;
    // The texts are UTF-8 (host names), drawn a character to a cell (two for a
    // wide one) and cut with "»" where the line ends; else each byte is a CP437 cell.
    bool utf8Items = false;
    uint8_t lastKey = 0;

private:
    std::string ItemText(int32_t n) const;
    std::string ItemLine(int32_t n, bool bar) const;
    void DrawLine(int32_t n, bool bar);
    void DrawItems();
    void DrawScrollBar();
    void DrawSeparator();
    void MoveTo(int32_t n);
    bool Search();  // moves to the first item starting with the search text
    int32_t FindLinear() const;
    int32_t FindSorted() const;
    bool HandleClick();  // true when a double click ends the list
    void End(uint8_t key);

    Input& input_;
    std::optional<Window> window_;
    bool clickValid_ = false;
    int clickCol_ = 0, clickRow_ = 0;
    uint64_t clickMs_ = 0;
};

}  // namespace wyn
