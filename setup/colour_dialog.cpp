/*
 * Runs the colour selection dialog: a scrolling list of screen elements, a 16 by 16 grid of every
 * attribute, a sample and four buttons. ColourSelection edits its own copy of the live attributes.
 * The list chooses which element current_ names, and grid keys or clicks set that element's
 * attribute; each change redraws the grid and the sample. SelectColours opens the framing window,
 * runs the dialog and, only on Save, copies the result into the live table and then into the
 * working configuration. Escape, Alt+C or Cancel leave both unchanged.
 */
#include "setup/colour_dialog.h"

#include <algorithm>
#include <string>

#include "kit/cp437.h"
#include "kit/form.h"
#include "kit/window.h"
#include "setup/setup_form.h"

namespace wyn {

// One reset attribute per element, in element order. Reset takes one entry and Reset All takes the
// whole array.
const std::array<uint8_t, kColourCount> kColourResetValues = {
    0x1F, 0x17, 0x4F, 0x13, 0x3E, 0x3F, 0x1E, 0x1F, 0x4F, 0x4E, 0x3E, 0x3F, 0xFE,
    0x30, 0x4F, 0x4E, 0x1F, 0x9F, 0x9F, 0xB0, 0xB8, 0x38, 0x30, 0x07, 0x0E,
};

namespace {

constexpr uint8_t kDialogAttr = 0x0F;
constexpr uint8_t kCurrentAttr = 0x70;
constexpr uint8_t kOtherAttr = 0x07;
constexpr uint8_t kButtonAttr = 0x70, kButtonHotAttr = 0x74;
constexpr int kListCol = 29, kListRow = 6, kListLines = 4, kListWidth = 40;
constexpr int kGridCol = 9, kGridRow = 6;
constexpr int kSampleCol = 30, kSampleRow = 15;
constexpr int kButtonCol = 53, kButtonWidth = 11;

// Focus values start at 1, and kSave + i names button i, so this order must match kButtons.
enum Focus { kList = 1, kGrid, kSave, kCancel, kReset, kResetAll };

struct ColourButton {
    const char* label;
    char hot;
    int row;
};
// Each button has its label, the hot letter drawn on its face, and the screen row it sits on.
constexpr ColourButton kButtons[] = {{"Save", 'S', 13}, {"Cancel", 'C', 15}, {"Reset", 'R', 17}, {"Reset All", 'A', 19}};

class ColourSelection {
public:
    ColourSelection(Input& input, const ColourTable& live) : input_(input), video_(input.host().console.Video()) {
        for (int i = 0; i < kColourCount; ++i) colours_[static_cast<size_t>(i)] = live.Attr(static_cast<Colour>(i));
    }

    // True on Save.
    bool Run();
    const std::array<uint8_t, kColourCount>& Colours() const { return colours_; }

private:
    uint8_t& Current() { return colours_[static_cast<size_t>(current_ - 1)]; }
    void DrawAll();
    void DrawList();
    void DrawGrid();
    void DrawSample();
    void DrawFocus();
    void Tab(int direction);
    void MoveInList(int to);
    void MoveInGrid(uint8_t key);
    // Enter on the focused area; true when the dialog ends (saved tells how).
    bool Enter(bool& saved);
    bool Click(int col, int row, bool& saved);

    Input& input_;
    VideoModel& video_;
    std::array<uint8_t, kColourCount> colours_{};
    // current_ is the 1-based element being edited, and first_ is the element on the list's top
    // line; Current() subtracts 1.
    int current_ = 1, first_ = 1;
    int focus_ = kGrid;
};

void ColourSelection::DrawList() {
    for (int line = 0; line < kListLines; ++line) {
        const int element = first_ + line;
        const bool isCurrent = element == current_;
        // The current line is framed by triangles at both ends, with the label padded between
        // them.
        std::string text(1, isCurrent ? static_cast<char>(glyph::kTriangleRight) : ' ');
        text += ColourLabel(element - 1);
        text.resize(kListWidth - 1, ' ');
        text += isCurrent ? static_cast<char>(glyph::kTriangleLeft) : ' ';
        video_.WriteText(kListCol, kListRow + line, text, isCurrent ? kCurrentAttr : kOtherAttr);
    }
    // The grid and sample show the current element's attribute, so they are redrawn whenever the
    // list is.
    DrawGrid();
    DrawSample();
}

void ColourSelection::DrawGrid() {
    for (int b = 0; b < 16; ++b)
        for (int f = 0; f < 16; ++f) video_.Put(kGridCol + f, kGridRow + b, 0x04, static_cast<uint8_t>(f + 16 * b));
    const uint8_t a = Current();
    // The marker has bit 7 flipped so that it differs from its own cell. For example, attribute
    // 0x1F puts it at column 24, row 7, in 0x9F.
    video_.Put(kGridCol + (a & 0x0F), kGridRow + (a >> 4), 0xFE, static_cast<uint8_t>(a ^ 0x80));
}

void ColourSelection::DrawSample() {
    static constexpr const char* kLines[] = {"               ", "  Sample Text  ", "  Sample Text  ", "               "};
    for (int i = 0; i < 4; ++i) video_.WriteText(kSampleCol, kSampleRow + i, kLines[i], Current());
}

void ColourSelection::DrawFocus() {
    // The focused area gets a double frame and the others a single one.
    DrawFrame(video_, kListCol - 1, kListRow - 1, kListCol + kListWidth, kListRow + kListLines,
              focus_ == kList ? FrameKind::Double : FrameKind::Single, kDialogAttr);
    DrawFrame(video_, kGridCol - 1, kGridRow - 1, kGridCol + 16, kGridRow + 16,
              focus_ == kGrid ? FrameKind::Double : FrameKind::Single, kDialogAttr);
    for (int i = 0; i < 4; ++i) {
        const ColourButton& b = kButtons[i];
        DrawButtonFace(video_, kButtonCol, b.row, kButtonWidth, b.label, b.hot, kButtonAttr, kButtonHotAttr, false);
        if (focus_ == kSave + i) {
            video_.Put(kButtonCol, b.row, glyph::kTriangleRight, kButtonAttr);
            video_.Put(kButtonCol + kButtonWidth - 1, b.row, glyph::kTriangleLeft, kButtonAttr);
        }
    }
}

void ColourSelection::DrawAll() {
    DrawList();
    DrawFocus();
}

void ColourSelection::Tab(int direction) {
    // The ring list -> Save -> Cancel -> Reset -> Reset All -> grid -> list.
    static constexpr int kRing[] = {kList, kSave, kCancel, kReset, kResetAll, kGrid};
    int at = 0;
    while (kRing[at] != focus_) ++at;
    // Adding 6 keeps the index non-negative: Shift+Tab from the list gives (0-1+6)%6 = 5, which is
    // the grid.
    focus_ = kRing[(at + direction + 6) % 6];
    DrawFocus();
}

void ColourSelection::MoveInList(int to) {
    current_ = std::clamp(to, 1, kColourCount);
    if (current_ < first_) first_ = current_;
    if (current_ >= first_ + kListLines) first_ = current_ - kListLines + 1;
    DrawList();
}

void ColourSelection::MoveInGrid(uint8_t key) {
    int f = Current() & 0x0F, b = Current() >> 4;
    switch (key) {
        case key::kRight:
            // Moving right past foreground 15 wraps to foreground 0 on the next background, and
            // left does the reverse.
            if (++f > 15) f = 0, ++b;
            break;
        case key::kLeft:
            if (--f < 0) f = 15, --b;
            break;
        case key::kDown: ++b; break;
        case key::kUp: --b; break;
        // Any other key leaves the attribute alone and draws nothing.
        default: return;
    }
    // Wraps the background from -1 or 16: pressing right at 0xFF gives f=0, b=16, which becomes
    // 0x00.
    b = (b + 16) % 16;
    Current() = static_cast<uint8_t>(f + 16 * b);
    DrawGrid();
    DrawSample();
}

bool ColourSelection::Enter(bool& saved) {
    switch (focus_) {
        case kList:
        // Enter in the list or the grid only moves focus on; it never ends the dialog.
        case kGrid: Tab(+1); return false;
        case kSave: saved = true; return true;
        case kCancel: saved = false; return true;
        case kReset:
            Current() = kColourResetValues[static_cast<size_t>(current_ - 1)];
            DrawGrid();
            DrawSample();
            return false;
        case kResetAll:
            colours_ = kColourResetValues;
            current_ = first_ = 1;
            // After Reset All, focus moves to Save; DrawAll redraws the list, the frames and the
            // buttons.
            focus_ = kSave;
            DrawAll();
            return false;
    }
    return false;
}

bool ColourSelection::Click(int col, int row, bool& saved) {
    if (col >= kGridCol && col < kGridCol + 16 && row >= kGridRow && row < kGridRow + 16) {
        focus_ = kGrid;
        // A click sets the attribute straight from its position; DrawList also redraws the grid
        // and sample.
        Current() = static_cast<uint8_t>((col - kGridCol) + 16 * (row - kGridRow));
        DrawList();
        DrawFocus();
        return false;
    }
    if (col >= kListCol && col < kListCol + kListWidth && row >= kListRow && row < kListRow + kListLines) {
        focus_ = kList;
        // A row in the list maps to the element on that line; MoveInList clamps it to the last
        // element.
        MoveInList(first_ + row - kListRow);
        DrawFocus();
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (row == kButtons[i].row && col >= kButtonCol && col < kButtonCol + kButtonWidth) {
            focus_ = kSave + i;
            DrawFocus();
            // Clicking a button acts as Enter on it, so Save and Cancel end the dialog.
            return Enter(saved);
        }
    }
    return false;
}

bool ColourSelection::Run() {
    video_.SetCursorVisible(false);
    DrawAll();
    bool saved = false;
    for (;;) {
        const uint8_t k = input_.ReadKeyOrMouse();
        // Escape and Alt+C end without saving, whatever has focus.
        if (k == key::kEsc || k == key::AltLetter('c')) return false;
        if (k == key::kTab) {
            Tab(+1);
            continue;
        }
        if (k == key::kShiftTab) {
            Tab(-1);
            continue;
        }
        if (k == key::kMouseLeft) {
            if (Click(input_.LastMouse().col, input_.LastMouse().row, saved)) return saved;
            continue;
        }
        // Alt+S, Alt+R and Alt+A move focus to their button and press it at once.
        const int hot = k == key::AltLetter('s') ? kSave : k == key::AltLetter('r') ? kReset
                        : k == key::AltLetter('a') ? kResetAll : 0;
        if (hot) {
            focus_ = hot;
            DrawFocus();
        }
        if (hot || k == key::kEnter) {
            if (Enter(saved)) return saved;
            continue;
        }
        if (focus_ == kList) {
            switch (k) {
                case key::kUp: MoveInList(current_ - 1); break;
                case key::kDown: MoveInList(current_ + 1); break;
                // PgUp and PgDn move three elements at a time.
                case key::kPgUp: MoveInList(current_ - 3); break;
                case key::kPgDn: MoveInList(current_ + 3); break;
                case key::kHome: MoveInList(1); break;
                case key::kEnd: MoveInList(kColourCount); break;
                default: break;
            }
        } else if (focus_ == kGrid) {
            MoveInGrid(k);
        } else if (k == key::kUp || k == key::kLeft) {
            Tab(-1);
        } else if (k == key::kDown || k == key::kRight) {
            Tab(+1);
        }
    }
}

}  // namespace

bool SelectColours(Input& input, ColourTable& live, ConfigRecord& working) {
    VideoModel& video = input.host().console.Video();
    bool saved = false;
    std::array<uint8_t, kColourCount> chosen{};
    {
        // The window puts the screen and the cursor back when it closes.
        Window box(video, 5, 4, 72, 23, SetupBoxStyle("Color Selection", 6, kDialogAttr, kDialogAttr));
        // The dialog lives inside the window's scope, so the screen is restored before the live
        // colours change; chosen is copied out first.
        ColourSelection dialog(input, live);
        saved = dialog.Run();
        chosen = dialog.Colours();
    }
    if (!saved) return false;
    // Every attribute goes into the live table, and CaptureColours then copies them into working.
    for (int i = 0; i < kColourCount; ++i) live.SetAttr(static_cast<Colour>(i), chosen[static_cast<size_t>(i)]);
    CaptureColours(live, working);
    return true;
}

}  // namespace wyn
