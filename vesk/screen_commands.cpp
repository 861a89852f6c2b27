/*
 * Carries out the screen commands BEEP, CLS, COLOR, CURSOR, GOTOXY, WRITE and BOX by reading their
 * parameters from VeskRun and drawing into the VideoModel that the run's services may supply. Most
 * commands first take and check all their parameters, reporting errors through run.Message,
 * ConsoleMessage or ShowUsage. Only then do they change the model and call present so the host
 * repaints. Without a screen the checks still run, assuming 25 rows, but nothing is drawn. Drawing
 * uses linear cell addressing, so columns past 80 wrap onto the next row.
 */
#include "vesk/screen_commands.h"

#include <string>
#include <vector>

#include "platform/video.h"
#include "vesk/help_texts.h"
#include "vesk/vesk_run.h"

namespace wyn::vesk {

namespace {

constexpr std::string_view kColourNames[16] = {
    "BLACK", "BLUE",     "GREEN",      "CYAN",      "RED",      "MAGENTA",      "BROWN",  "LIGHTGRAY",
    "DARKGRAY", "LIGHTBLUE", "LIGHTGREEN", "LIGHTCYAN", "LIGHTRED", "LIGHTMAGENTA", "YELLOW", "WHITE",
};

// With no screen this gives 25, so coordinate checks still have a row limit.
int ScreenRows(VeskRun& run) { return run.Services().screen ? run.Services().screen->Rows() : 25; }

bool IsWord(std::string_view p, std::string_view word) { return UpperAscii(p) == word; }

// Messages that go through the console at the cursor rather than to standard output.
void ConsoleMessage(VeskRun& run, std::string_view text) {
    // Silent on a quiet run or when the host has no consoleWrite; otherwise the text goes out with
    // its prefix and a line end in the current text attribute.
    if (run.Quiet()) return;
    std::string line = "\xFE ";
    line += text;
    line += "\n";
    if (run.Services().consoleWrite) run.Services().consoleWrite(line, run.TextAttr());
}

// Direct video writes: cells in reading order from (col,row), continuing on the next
// row past column 80; cells beyond the last row are dropped.
void PutLinear(VideoModel& v, int col, int row, uint8_t ch, uint8_t attr) {
    // Row and column fold into one cell offset: col 81 row 1 gives offset 80 and lands at col 1
    // row 2, while col 0 row 2 lands at col 80 row 1.
    const long offset = static_cast<long>(row - 1) * VideoModel::kCols + (col - 1);
    // Offsets before the first cell or past the last row are dropped rather than clipped row by
    // row.
    if (offset < 0 || offset >= static_cast<long>(v.Rows()) * VideoModel::kCols) return;
    v.Put(static_cast<int>(offset % VideoModel::kCols) + 1, static_cast<int>(offset / VideoModel::kCols) + 1, ch, attr);
}

void AttrLinear(VideoModel& v, int col, int row, uint8_t attr) {
    const long offset = static_cast<long>(row - 1) * VideoModel::kCols + (col - 1);
    if (offset < 0 || offset >= static_cast<long>(v.Rows()) * VideoModel::kCols) return;
    v.PutAttr(static_cast<int>(offset % VideoModel::kCols) + 1, static_cast<int>(offset / VideoModel::kCols) + 1, attr);
}

void Present(VeskRun& run, ScreenChange change = ScreenChange::Cells) {
    if (run.Services().present) run.Services().present(change);
}

}  // namespace

// Accepts a number from 0 to 15 or a colour name in any case and returns its index; anything else
// prints a message and gives nullopt.
std::optional<uint8_t> ParseColour(VeskRun& run, std::string_view param) {
    bool ok = false;
    const int32_t n = ReadNumber(param, &ok);
    // A result of 0 is not returned here; it goes on to the checks below, which accept only a
    // string of zeros, such as 0 or 000, or a colour name.
    if (n >= 1 && n <= 15) return static_cast<uint8_t>(n);
    if (n > 15 || n < 0) {
        // Negative numbers are no colours either.
        run.Message("Invalid color code specified: " + std::string(param));
        return std::nullopt;
    }
    if (!param.empty() && param.find_first_not_of('0') == std::string_view::npos) return 0;
    const std::string upper = UpperAscii(param);
    for (int c = 0; c < 16; ++c)
        if (upper == kColourNames[c]) return static_cast<uint8_t>(c);
    run.Message("Invalid color specified: " + upper);
    return std::nullopt;
}

// Types 0 to 9 come from the table in BoxChars field order; any other value puts its low byte into
// every position, so -1 gives 255 everywhere.
BoxChars BoxCharsOf(int type) {
    static constexpr BoxChars kTypes[10] = {
        {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}, {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9},
        {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC}, {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD},
        {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE}, {0xD5, 0xCD, 0xBB, 0xB3, 0xBA, 0xC0, 0xC4, 0xBD},
        {0xDA, 0xC4, 0xB7, 0xB3, 0xBA, 0xD4, 0xCD, 0xBC}, {0xD6, 0xC4, 0xBF, 0xBA, 0xB3, 0xC8, 0xCD, 0xBE},
        {0xC9, 0xCD, 0xB8, 0xBA, 0xB3, 0xD3, 0xC4, 0xD9}, {0xDC, 0xDC, 0xDC, 0xDB, 0xDB, 0xDF, 0xDF, 0xDF},
    };
    if (type >= 0 && type <= 9) return kTypes[type];
    const uint8_t c = static_cast<uint8_t>(type);
    return {c, c, c, c, c, c, c, c};
}

// Draws the top edge, then both sides, then the bottom edge, and then fills the inside with blanks
// in the same attribute, so the box covers what was beneath it. A box whose corners are only one
// column or row apart has no inside.
void DrawBox(VideoModel& v, int x1, int y1, int x2, int y2, uint8_t attr, int type) {
    const BoxChars b = BoxCharsOf(type);
    PutLinear(v, x1, y1, b.tl, attr);
    for (int x = x1 + 1; x <= x2 - 1; ++x) PutLinear(v, x, y1, b.top, attr);
    PutLinear(v, x2, y1, b.tr, attr);
    for (int y = y1 + 1; y <= y2 - 1; ++y) {
        PutLinear(v, x1, y, b.left, attr);
        PutLinear(v, x2, y, b.right, attr);
    }
    PutLinear(v, x1, y2, b.bl, attr);
    for (int x = x1 + 1; x <= x2 - 1; ++x) PutLinear(v, x, y2, b.bottom, attr);
    PutLinear(v, x2, y2, b.br, attr);
    // The fill stops at column 80 so it never wraps onto the next row; the edges have no such
    // limit.
    const int innerRight = std::min(x2 - 1, VideoModel::kCols);
    for (int y = y1 + 1; y <= y2 - 1; ++y)
        for (int x = x1 + 1; x <= innerRight; ++x) PutLinear(v, x, y, ' ', attr);
}

// Changes attributes only, keeping the characters: two columns to the right of the box from its
// second row to one row below it, and the row below from its second column to its right edge. A
// box ending at column 80 therefore shades columns 1 and 2 of the next row.
void DrawShadow(VideoModel& v, int x1, int y1, int x2, int y2) {
    for (int y = y1 + 1; y <= y2 + 1; ++y) {
        AttrLinear(v, x2 + 1, y, 0x08);
        AttrLinear(v, x2 + 2, y, 0x08);
    }
    for (int x = x1 + 1; x <= x2; ++x) AttrLinear(v, x, y2 + 1, 0x08);
}

// The two tones are passed to beep only when the host supplies one; extra parameters draw a
// message after the beep rather than stopping it.
void CommandBeep(VeskRun& run) {
    if (auto& beep = run.Services().beep) {
        beep(800, 150);
        beep(600, 100);
    }
    if (run.ParameterCount() > 0) run.Message("BEEP - Excess Paramaters Ignored");
}

void CommandCls(VeskRun& run) {
    if (VideoModel* v = run.Services().screen) {
        v->Fill(1, 1, VideoModel::kCols, v->Rows(), ' ', run.TextAttr());
        v->SetCursor(1, 1);
        Present(run, ScreenChange::Cleared);
    }
}

// BLINK may appear anywhere; the first valid colour becomes the foreground and the second the
// background, while an invalid colour fills neither slot.
void CommandColor(VeskRun& run) {
    const size_t count = run.ParameterCount();
    if (count == 0 || count > 3) return ShowUsage(run, "COLOR", "");
    bool blink = false;
    std::optional<uint8_t> fg, bg;
    while (run.ParameterCount() > 0) {
        const std::string p = run.NextParameter();
        if (IsWord(p, "BLINK")) {
            blink = true;
            continue;
        }
        if (fg && bg) continue;  // a third colour is ignored
        if (std::optional<uint8_t> c = ParseColour(run, p)) (fg ? bg : fg) = c;
    }
    int f = fg.value_or(7);
    if (blink) f += 128;
    uint8_t attr = run.TextAttr();
    // Keeps the current background bits, takes the foreground's low four bits and clears the top
    // bit, which is set again only for blink. For example, attr 1Eh with RED BLINK gives 14h and
    // then 94h; adding GREEN as the background gives A4h.
    attr = static_cast<uint8_t>((attr & 0x70) | (f & 0x0F));
    if (f > 15) attr |= 0x80;
    // Only the background's low three bits are used, so LightBlue (9) as a background gives Blue
    // (1).
    if (bg) attr = static_cast<uint8_t>((attr & 0x8F) | ((*bg & 0x07) << 4));
    run.SetTextAttr(attr);
}

// With no parameters it reports the low four bits of each cursor scan line, or 6 and 7 without a
// screen; exactly two parameters set the shape; any other count gets a message and the usage text.
void CommandCursor(VeskRun& run) {
    VideoModel* v = run.Services().screen;
    const size_t count = run.ParameterCount();
    if (count == 0) {
        const int top = v ? v->CursorStart() & 0x0F : 6;
        const int bottom = v ? v->CursorEnd() & 0x0F : 7;
        run.Message("CURSOR -    Scan Top: " + std::to_string(top));
        run.Message("         Scan Bottom: " + std::to_string(bottom));
        return;
    }
    if (count != 2) {
        run.Message("CURSOR - Invalid number of paramaters.");
        return ShowUsage(run, "CURSOR", "");
    }
    const int32_t top = ReadNumber(run.NextParameter());
    const int32_t bottom = ReadNumber(run.NextParameter());
    if (v) {
        v->SetCursorShape(static_cast<uint8_t>(top), static_cast<uint8_t>(bottom));
        Present(run, ScreenChange::CursorShape);
    }
}

void CommandGotoXY(VeskRun& run) {
    // X is read and checked before Y, so a bad X reports only the X error; Y's upper limit is the
    // screen's row count.
    if (run.ParameterCount() < 2) return ShowUsage(run, "GOTOXY", "");
    const int32_t x = ReadNumber(run.NextParameter());
    if (x < 1 || x > 80) {
        run.Message("Invalid X Coordinate Specified");
        return ShowUsage(run, "GOTOXY", "");
    }
    const int32_t y = ReadNumber(run.NextParameter());
    if (y < 1 || y > ScreenRows(run)) {
        run.Message("Invalid Y Coordinate Specified");
        return ShowUsage(run, "GOTOXY", "");
    }
    if (VideoModel* v = run.Services().screen) {
        v->SetCursor(x, y);
        Present(run, ScreenChange::CursorMoved);
    }
    if (run.ParameterCount() > 0) run.Message("GoToXY - Excess paramaters ignored");
}

// The first two parameters that are not BLINK give X and Y, a parameter starting with a double
// quote gives the text, and the remaining ones fill the foreground and then the background.
void CommandWrite(VeskRun& run) {
    const size_t count = run.ParameterCount();
    if (count < 3 || count > 6) return ShowUsage(run, "WRITE", "");
    bool blink = false;
    int taken = 0;
    int32_t x = 0, y = 0;
    std::string text;
    std::optional<uint8_t> fg, bg;
    while (run.ParameterCount() > 0) {
        const std::string p = run.NextParameter();
        if (IsWord(p, "BLINK")) {
            blink = true;
        } else if (taken < 2) {
            (taken == 0 ? x : y) = ReadNumber(p);
            ++taken;
        } else if (!p.empty() && p[0] == '"') {
            // Drops the first and last characters, so "Hi" gives Hi; a lone quote gives empty
            // text, and a later quoted parameter replaces an earlier one.
            text = p.size() >= 2 ? p.substr(1, p.size() - 2) : std::string();
        } else if (!(fg && bg)) {
            if (std::optional<uint8_t> c = ParseColour(run, p)) (fg ? bg : fg) = c;
        }
    }
    if (x <= 0 || y <= 0) return ShowUsage(run, "WRITE", "Invalid paramaters specified");
    if (x > 80) return ConsoleMessage(run, "X Coordinate exceeds screen width");
    if (y > ScreenRows(run)) return ConsoleMessage(run, "Y Coordinate exceeds screen height");
    // Foreground plus 16 times background: YELLOW on BLUE gives 14 + 16 = 30, and the defaults
    // give 7 on 0.
    uint8_t attr = static_cast<uint8_t>(fg.value_or(7) + 16 * bg.value_or(0));
    if (blink) attr |= 0x80;
    if (VideoModel* v = run.Services().screen) {
        int col = x;
        for (unsigned char c : text) PutLinear(*v, col++, y, c, attr);
        Present(run);
    }
}

// Keywords may come anywhere. Other parameters are taken in order: the first four are X1 Y1 X2 Y2,
// then colours until a background is set, then one box type.
void CommandBox(VeskRun& run) {
    if (run.ParameterCount() == 0) return ShowUsage(run, "BOX", "");
    bool shadow = false, explode = false, blink = false;
    std::vector<int32_t> coords;
    std::optional<uint8_t> fg, bg;
    int type = -1;
    bool typeTaken = false;
    while (run.ParameterCount() > 0) {
        const std::string p = run.NextParameter();
        if (IsWord(p, "SHADOW")) {
            shadow = true;
        } else if (IsWord(p, "EXPLODE")) {
            explode = true;
        } else if (IsWord(p, "BLINK")) {
            blink = true;
        } else if (coords.size() < 4) {
            coords.push_back(ReadNumber(p));
        } else if (!bg) {
            // Until a background is set, every further parameter is tried as a colour, so with
            // only FC given a box type number is read as BC.
            if (std::optional<uint8_t> c = ParseColour(run, p)) (fg ? bg : fg) = c;
        } else if (!typeTaken) {
            typeTaken = true;
            bool ok = false;
            // Only one box type is tried; a bad one prints a message and leaves type at -1, and
            // the box is still drawn with it.
            const int32_t t = ReadNumber(p, &ok);
            if (ok && t >= 0 && t <= 9)
                type = t;
            else
                ConsoleMessage(run, "Invalid BoxType paramater specified");
        }
    }
    // Coordinates must all be positive; then the order of each pair and the screen limits are
    // checked, each failure ending with a console message.
    if (coords.size() < 4 || coords[0] <= 0 || coords[1] <= 0 || coords[2] <= 0 || coords[3] <= 0)
        return ShowUsage(run, "BOX", "Not all coordinates specified.");
    const int x1 = coords[0], y1 = coords[1], x2 = coords[2], y2 = coords[3];
    const int rows = ScreenRows(run);
    if (x1 >= x2) return ConsoleMessage(run, "Starting X coordinate must be smaller than ending X coordinate");
    if (y1 >= y2) return ConsoleMessage(run, "Starting Y coordinate must be smaller than ending Y coordinate");
    if (x1 > 80 || x2 > 80) return ConsoleMessage(run, "X Coordinate exceeds screen width");
    if (y1 > rows || y2 > rows) return ConsoleMessage(run, "Y Coordinate exceeds screen height");
    uint8_t attr = static_cast<uint8_t>(fg.value_or(7) + 16 * bg.value_or(0));
    if (blink) attr |= 0x80;
    VideoModel* v = run.Services().screen;
    if (!v) return;
    if (explode) {
        // The horizontal step is 2 when twice the height exceeds the width. For 10,5 to 50,15 the
        // box is 41 wide and 11 tall, and 22 is not above 41, so the step is 1.
        const int step = 2 * (y2 - y1 + 1) > x2 - x1 + 1 ? 2 : 1;
        int left = x1, right = x2, top = y1, bottom = y2;
        // Sides more than three apart start as a four-wide span around the centre, so 10 to 50
        // starts at 29 to 32; closer sides start at full size.
        if (x2 - x1 >= 3) {
            left = x1 + (x2 - x1) / 2 - 1;
            right = left + 3;
        }
        if (y2 - y1 >= 3) {
            top = y1 + (y2 - y1) / 2 - 1;
            bottom = top + 3;
        }
        // Each frame is drawn and shown, then grown and clamped to the final box. The loop ends as
        // soon as every side reaches it, leaving the final size undrawn, so the DrawBox after the
        // loop draws it.
        do {
            DrawBox(*v, left, top, right, bottom, attr, type);
            Present(run);
            left = left - step < x1 ? x1 : left - step;
            if (top > y1) --top;
            right = right + step > x2 ? x2 : right + step;
            if (bottom < y2) ++bottom;
            if (run.Services().clock) run.Services().clock->Sleep(10);
        } while (!(left == x1 && top == y1 && right == x2 && bottom == y2));
    }
    DrawBox(*v, x1, y1, x2, y2, attr, type);
    if (shadow) DrawShadow(*v, x1, y1, x2, y2);
    Present(run);
}

}  // namespace wyn::vesk
