// Drawing the panel window: frame, the two panels in their modes, the cursor
// line, the information lines and the function-key bar.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fm/panels/panel.h"
#include "kit/text_cells.h"

namespace wyn {

class VideoModel;
class ColourTable;
class Dialogs;
struct ConfigRecord;

// What the Info and QuickView panels read from outside.
class PanelContent {
public:
    virtual ~PanelContent() = default;
    // Size and free space of a drive in bytes; false when it cannot be read.
    virtual bool DriveSpace(char drive, int64_t& total, int64_t& free) = 0;
    // The free-memory figure of the Info panel, in bytes.
    virtual int64_t FreeMemory() = 0;
    // First lines of the directory's "DirInfo" file; nullopt when there is none.
    // stop: asked between reads; true ends the reading with the lines read so far.
    virtual std::optional<std::vector<std::string>> DirInfoLines(const std::string& dir, int maxLines,
                                                                 const std::function<bool()>& stop) = 0;
    // QuickView of a ZIP: nullopt when the file is not a ZIP; else the lines to show
    // (or the two-line message of an error).
    virtual std::optional<std::vector<std::string>> ZipLines(const std::string& file, int maxLines,
                                                             const std::function<bool()>& stop) = 0;
    // Raw text lines of a file (at most maxLines), empty when unreadable.
    virtual std::vector<std::string> TextLines(const std::string& file, int maxLines,
                                               const std::function<bool()>& stop) = 0;
};

struct PanelScreen {
    VideoModel& video;
    const ColourTable& colours;
    const ConfigRecord& config;
    Dialogs& dialogs;
    PanelContent& content;
    std::function<bool()> keyWaiting;
};

enum FunctionBarVariant : uint8_t { kBarPlain = 1, kBarCtrl = 2, kBarAlt = 3, kBarShift = 4 };

// Places both panels for a panel window whose bottom row is bottom (the left
// one at column 1, the right at 32) and keeps their cursors visible.
void SetPanelGeometry(Panel& a, Panel& b, int bottom);
// Everything inside the panel window: its frame, both panels, the cursor
// lines and the function-key bar in a variant. The caller opens the window
// (which saves what lies beneath) and may draw to an off-screen page.
void DrawPanelWindow(PanelScreen& s, Panel& active, Panel& other, int bottom, uint8_t variant);
// The frame of the whole window: inner borders, separators of list-mode panels.
void DrawPanelFrame(PanelScreen& s, const Panel& left, const Panel& right, int bottom);
// One panel in its mode; other is the panel on the other side (Info, QuickView).
void DrawPanel(PanelScreen& s, const Panel& p, const Panel& other);
// The cursor highlight (active panel) or emphasis (inactive panel), with the information lines.
// A QuickView or Info panel (quickViewPanel, describing quickViewOther) follows the cursor.
void ShowCursorLine(PanelScreen& s, Panel& p, const Panel* quickViewPanel, const Panel* quickViewOther);
void HideCursorLine(PanelScreen& s, const Panel& p);
// The cursor line of a panel that is being made inactive, in the emphasis colour.
void EmphasiseCursorLine(PanelScreen& s, const Panel& p);
void DrawInfoLines(PanelScreen& s, const Panel& p);
void DrawFunctionKeyBar(PanelScreen& s, int bottom, uint8_t variant);
// Expands tabs to multiples of eight and fits a QuickView line to 29 columns.
std::string QuickViewLine(const std::string& raw);
// Writes a QuickView line at (col,row) as QuickViewLine fits it, its bytes shown as enc says.
void WriteQuickViewLine(VideoModel& v, int col, int row, const std::string& raw, TextEncoding enc, uint8_t attr);

}  // namespace wyn
