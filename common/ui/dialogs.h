// The message box, the three verification boxes, the tracked buttons the mouse
// can click, the percent bar of long operations and path shortening.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/config/colour_table.h"
#include "kit/input.h"

namespace wyn {

// Up to three display lines from a "|"-separated text, each path marked in it
// (path_in_text.h) cut so its line fits the box. Host text (the Long names
// mode's UTF-8) is measured and cut in cells, as FitPath cuts it.
std::array<std::string, 3> SplitMessageLines(std::string_view text, bool hostText = false);
// The text as the message and question boxes show it: each marked path cut so
// its line fits the box, and the marks gone.
std::string MessageBoxText(std::string_view text, bool hostText = false);
std::string ShortenPath(std::string_view text, int maxLength);
// A shown path fitted to width columns: ShortenPath's cut, or for a path of
// host names (hostText, UTF-8) the one in cells, with "…" after its drive.
std::string FitPath(std::string_view shown, int width, bool hostText);

// Buttons the mouse can click: key code and rectangle.
class TrackedButtons {
public:
    static constexpr int kMax = 40;
    void Clear() { entries_ = {}; }
    // False when the table is full.
    bool Track(uint8_t key, int left, int top, int right, int bottom);
    uint8_t ButtonAtPoint(int col, int row) const;

private:
    struct Entry {
        uint8_t key = 0;
        uint8_t left = 0, top = 0, right = 0, bottom = 0;
    };
    std::array<Entry, kMax> entries_{};
};

class Dialogs {
public:
    Dialogs(Input& input, const ColourTable& colours) : input_(input), colours_(colours) {}

    void ShowMessage(std::string_view text, bool centre);
    // 0 = Yes, 1 = No.
    uint8_t AskYesNo(std::string_view text, bool centre, bool defaultNo);
    // 0 = Yes, 1 = No, 2 = Cancel.
    uint8_t AskYesNoCancel(std::string_view text, bool centre, uint8_t defaultButton);
    // 0 = Yes, 1 = No, 2 = Cancel, 3 = All.
    uint8_t AskYesNoCancelAll(std::string_view text, bool centre, uint8_t defaultButton);

    // The failure of one step: text names the file, reason says why on a line of
    // its own. 0 = Retry, 1 = Skip, 2 = Stop (Esc), 3 = Skip all (offered only when several).
    uint8_t AskFailure(std::string_view text, std::string_view reason, bool several);

    void DrawButton(int col, int row, int width, std::string_view label, std::string_view hot, uint8_t key);
    uint8_t ButtonAtPoint(int col, int row) const { return tracked_.ButtonAtPoint(col, row); }
    void ClearTrackedButtons() { tracked_.Clear(); }
    void DrawPercentBar(int col, int row, uint8_t attr, int width, int32_t done, int32_t total);

    // The texts of the boxes are UTF-8 (they name files by their host names, in
    // the shell's Long names mode); off, each byte is a CP437 character.
    void SetHostText(bool on) { hostText_ = on; }
    bool HostText() const { return hostText_; }

    // Where the console warning of a full button table goes (standard error by default).
    void SetConsoleWriter(std::function<void(std::string_view)> w) { console_ = std::move(w); }

    Input& input() { return input_; }
    const ColourTable& colours() const { return colours_; }

private:
    uint8_t Ask(std::string_view text, bool centre, int buttons, int defaultIndex);

    Input& input_;
    const ColourTable& colours_;
    TrackedButtons tracked_;
    std::function<void(std::string_view)> console_;
    bool hostText_ = false;
};

}  // namespace wyn
