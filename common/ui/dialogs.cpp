/*
 * Lays out and runs the modal boxes: a message box with one Ok button, question boxes of two to
 * four buttons, and a failure box. Each box opens through OpenBox, which fits the text with
 * MessageBoxText and FittedLine (cutting marked paths) and SplitMessageLines, then writes up to
 * three lines. Choose then runs a Form over the box's buttons and turns the key or button pressed
 * into an answer index. Buttons drawn with DrawButton and a nonzero key are kept in a fixed
 * TrackedButtons table for mouse lookup until it is cleared. DrawPercentBar and the path cutters
 * ShortenPath and FitPath serve progress displays and long names.
 */
#include "common/ui/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/path_in_text.h"
#include "kit/form.h"
#include "kit/text_cells.h"
#include "kit/window.h"

namespace wyn {

namespace {

// kInnerWidth is the text width from column 17, two right of kBoxLeft, to column 64, one left of
// the right frame.
constexpr int kBoxLeft = 15, kBoxRight = 65, kInnerWidth = 48;
// The narrowest a path is cut to: its drive, the cut mark and one character.
constexpr int kShortestCut = 5;

// Pads to width with any odd blank going on the right: "Yes" in 8 gets a pad of 2 and becomes "
// Yes   ". Text as wide as width, or wider, comes back whole.
std::string Centre(std::string_view s, int width) {
    if (static_cast<int>(s.size()) >= width) return std::string(s);
    const int pad = (width - static_cast<int>(s.size())) / 2;
    std::string out(static_cast<size_t>(pad), ' ');
    out += s;
    out.resize(static_cast<size_t>(width), ' ');
    return out;
}

// A button of a question box: its label, the capital letter that picks it, and its screen column.
struct ButtonSpec {
    const char* label;
    char hot;
    int col;
};

// The frame shared by all four boxes, with the text lines written.
// Host text: the lines are UTF-8 (host names in the Long names mode), a
// character to a cell; the rest of the line is the box's blank.
Window OpenBox(VideoModel& v, uint8_t attr, std::string_view title, std::string_view text, bool centre,
               bool hostText) {
    // The box takes ten rows, mid-4 to mid+5, so its text rows top+2 to top+4 sit near the middle
    // of the screen whatever its height.
    const int mid = v.Rows() / 2;
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.shadow = true;
    style.frameAttr = attr;
    style.textAttr = attr;
    style.title = std::string(title);
    style.titleCol = 17;
    Window w(v, kBoxLeft, mid - 4, kBoxRight, mid + 5, style);
    // SplitMessageLines always gives three strings, blank where the text has fewer lines, so all
    // three rows are written.
    const auto lines = SplitMessageLines(text, hostText);
    for (int i = 0; i < 3; ++i) {
        const std::string& line = lines[static_cast<size_t>(i)];
        if (!hostText) {
            w.WriteAt(17, w.Top() + 2 + i, centre ? Centre(line, kInnerWidth) : line, attr);
            continue;
        }
        // A line longer than the box (a long name) ends in "»" at its edge.
        const std::vector<TextCell> cells = DecodeCells(line, TextEncoding::Utf8);
        // Host lines are measured in cells, and centring pads by half the spare cells: a 20-cell
        // line starts 14 cells in.
        const size_t width = std::min(cells.size(), static_cast<size_t>(kInnerWidth));
        const size_t pad = centre ? (kInnerWidth - width) / 2 : 0;
        WriteCellsFitted(v, 17 + static_cast<int>(pad), w.Top() + 2 + i, cells, width, attr);
    }
    return w;
}

// Runs the buttons of an open box: the index of the one chosen.
uint8_t Choose(Input& input, const Window& w, const ButtonSpec* specs, int buttons, int width, int defaultIndex,
                        int escChoice) {
    // ids keeps each button's Form id in the order of specs, so an index in specs is also the
    // answer index.
    Form form(input);
    std::vector<int> ids;
    for (int i = 0; i < buttons; ++i) {
        ButtonOptions opt;
        opt.width = width;
        opt.hot = specs[i].hot;
        ids.push_back(form.AddButton(specs[i].col, w.Bottom() - 2, specs[i].label, opt));
    }
    // Letters and Alt+letters choose at once.
    int chosen = -1;
    // The hook sees each key first. A pick records the index in chosen and asks the form to accept
    // that button.
    form.SetKeyHook([&](Form&, uint8_t& key) -> HookResult {
        auto pick = [&](int index) -> HookResult {
            chosen = index;
            return {HookAction::Accept, ids[static_cast<size_t>(index)]};
        };
        uint8_t k = key;
        // Lower-case letters are raised, so "y" and "Y" both match the hot letter 'Y'.
        if (k >= 'a' && k <= 'z') k = static_cast<uint8_t>(k - 'a' + 'A');
        if (k == key::kEsc) return pick(escChoice);
        for (int i = 0; i < buttons; ++i) {
            const char hot = specs[i].hot;
            // Alt+letter is looked up by the lower-case form of the hot letter.
            if (k == static_cast<uint8_t>(hot) || k == key::AltLetter(static_cast<char>(hot - 'A' + 'a')))
                return pick(i);
        }
        // Keys that move between buttons, Enter and a left click get the default result. Every
        // other key is marked Handled with no button.
        if (k == key::kLeft || k == key::kRight || k == key::kTab || k == key::kShiftTab || k == key::kEnter ||
            k == key::kMouseLeft)
            return {};
        return {HookAction::Handled, -1};
    });
    // The default index is clamped into the button range, so an out-of-range default focuses the
    // nearest end button.
    const FormResult r = form.Run(ids[static_cast<size_t>(std::clamp(defaultIndex, 0, buttons - 1))]);
    // A pick made by the hook wins. Otherwise the button the form returned is matched to its
    // index, and a result that matches none counts as Esc.
    if (chosen >= 0) return static_cast<uint8_t>(chosen);
    for (int i = 0; i < buttons; ++i)
        if (r.button == ids[static_cast<size_t>(i)]) return static_cast<uint8_t>(i);
    return static_cast<uint8_t>(escChoice);
}

}  // namespace

namespace {

// One line with its marked paths cut so it holds at most `width` columns:
// characters, or for host text (UTF-8) cells, so a wide character counts two.
std::string FittedLine(std::string_view line, int width, bool hostText) {
    // Counts bytes for CP437 text, and cells for UTF-8.
    const auto columns = [hostText](std::string_view s) {
        return static_cast<int>(hostText ? CellWidth(s) : s.size());
    };
    std::string plain;
    std::vector<std::pair<size_t, std::string>> paths;  // where each path starts in plain, and the path
    // Strips the marks: plain gets the text with each marked path in place, and paths records
    // where each one starts. A start mark with no end mark after it stays as text, together with
    // the rest of the line.
    for (size_t at = 0; at < line.size();) {
        const size_t start = line.find(kPathStartMark, at);
        const size_t end = start == std::string_view::npos ? start : line.find(kPathEndMark, start + 1);
        if (end == std::string_view::npos) {
            plain += line.substr(at);
            break;
        }
        plain += line.substr(at, start - at);
        paths.emplace_back(plain.size(), std::string(line.substr(start + 1, end - start - 1)));
        plain += paths.back().second;
        at = end + 1;
    }
    // Cut from the last path back, so the places of the earlier ones stay right.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        // over is measured again after each cut. Example: width 48, a 60-column line and a last
        // path of 20 columns give over 12 and room 8, so that path is cut to 8 columns and the
        // line comes to 48. A path of 10 columns would leave room -2, below kShortestCut, so the
        // path before it is tried instead.
        const int over = columns(plain) - width;
        if (over <= 0) break;
        const std::string& path = it->second;
        const int room = columns(path) - over;
        if (room < kShortestCut) continue;  // too little left to cut it: the box ends the line
        const std::string cut = FitPath(path, room, hostText);
        // The replace spans the byte length of the uncut path, so the cut text takes exactly its
        // old place.
        plain.replace(it->first, path.size(), cut);
    }
    return plain;
}

}  // namespace

// Each "|"-separated line is fitted on its own and the bars are put back, so the line count is
// kept. Text without "|" is one line.
std::string MessageBoxText(std::string_view text, bool hostText) {
    std::string out;
    for (size_t at = 0;;) {
        const size_t bar = text.find('|', at);
        out += FittedLine(text.substr(at, bar == std::string_view::npos ? bar : bar - at), kInnerWidth, hostText);
        if (bar == std::string_view::npos) return out;
        out += '|';
        at = bar + 1;
    }
}

std::array<std::string, 3> SplitMessageLines(std::string_view marked, bool hostText) {
    const std::string fitted = MessageBoxText(marked, hostText);
    const std::string_view text = fitted;
    std::array<std::string, 3> lines;
    // One line goes in the middle row, and two fill the top and middle rows. With three or more,
    // the third row gets everything after the second bar, bars included.
    const size_t first = text.find('|');
    if (first == std::string_view::npos) {
        lines[1] = text;
    } else {
        lines[0] = text.substr(0, first);
        const size_t second = text.find('|', first + 1);
        if (second == std::string_view::npos) {
            lines[1] = text.substr(first + 1);
        } else {
            lines[1] = text.substr(first + 1, second - first - 1);
            lines[2] = text.substr(second + 1);
        }
    }
    // Host text is cut in cells where it is drawn; a cut in bytes could halve a character.
    if (!hostText)
        for (std::string& l : lines)
            if (l.size() > 80) l.resize(80);
    return lines;
}

// Keeps the first three characters and the last maxLength-5, joined by "..": "C:\DIR\SUB\FILE" at
// 10 gives "C:\..\FILE". A maxLength below 5 leaves the text uncut.
std::string ShortenPath(std::string_view text, int maxLength) {
    if (maxLength < 5 || static_cast<int>(text.size()) <= maxLength) return std::string(text);
    return std::string(text.substr(0, 3)) + ".." +
           std::string(text.substr(text.size() - static_cast<size_t>(maxLength - 5)));
}

std::string FitPath(std::string_view shown, int width, bool hostText) {
    // A negative width is taken as zero for the cell cut.
    return hostText ? FitPathCells(shown, static_cast<size_t>(std::max(width, 0))) : ShortenPath(shown, width);
}

// A key of 0 marks a free entry, so the first free entry is taken and a button with key 0 cannot
// be tracked.
bool TrackedButtons::Track(uint8_t key, int left, int top, int right, int bottom) {
    for (Entry& e : entries_) {
        if (e.key == 0) {
            e = Entry{key, static_cast<uint8_t>(left), static_cast<uint8_t>(top), static_cast<uint8_t>(right),
                      static_cast<uint8_t>(bottom)};
            return true;
        }
    }
    return false;
}

// The first entry holding the point wins, in the order the buttons were tracked. 0 means no button
// is there.
uint8_t TrackedButtons::ButtonAtPoint(int col, int row) const {
    for (const Entry& e : entries_)
        if (e.key != 0 && e.left <= col && col <= e.right && e.top <= row && row <= e.bottom) return e.key;
    return 0;
}

void Dialogs::DrawButton(int col, int row, int width, std::string_view label, std::string_view hot, uint8_t key) {
    VideoModel& v = input_.host().console.Video();
    DrawButtonFace(v, col, row, width, label, hot.empty() ? 0 : hot[0], colours_.Attr(Colour::DirectoryButtons),
                   colours_.Attr(Colour::DirectoryButtonHilight), true);
    // A button with key 0 is drawn but never found by the mouse lookup.
    if (key == 0) return;
    // The rectangle runs from col to col+width on the one row.
    if (!tracked_.Track(key, col, row, col + width, row)) {
        const std::string_view warn = "WynFM/GLOBAL: WARNING! Tracked buttons exceeds maximum.\n";
        if (console_)
            console_(warn);
        else
            std::fputs(std::string(warn).c_str(), stderr);
    }
}

void Dialogs::DrawPercentBar(int col, int row, uint8_t attr, int width, int32_t done, int32_t total) {
    VideoModel& v = input_.host().console.Video();
    // done and total are raised to at least 1, so an empty total never divides by zero.
    if (done <= 0) done = 1;
    if (total <= 0) total = 1;
    // Draws one filled character per whole cell of done/total of the width, then a half mark when
    // the remainder is at least half a cell. Example: width 20 and done 5 of 40 give 2.5, so two
    // full cells and a half, and 12 (from 12.5) as the percentage.
    const double value = static_cast<double>(width) / total * done;
    int full = static_cast<int>(std::trunc(value));
    int half = (value - std::trunc(value)) >= 0.5 ? 1 : 0;
    // A bar that would be empty, or one with done still at 1, shows just the half mark, so the bar
    // is never blank.
    if (half == 0 && (full == 0 || done == 1)) {
        full = 0;
        half = 1;
    }
    // Finished work always fills the width, even where rounding fell short.
    if (full > width || done == total) full = width;
    std::string bar(static_cast<size_t>(std::max(full, 0)), '\xDB');
    if (half == 1 && full < width) bar.push_back('\xDD');
    bar.resize(static_cast<size_t>(std::max(width, 0)), ' ');
    v.WriteText(col, row, bar, attr);
    const long pct = std::clamp(static_cast<long>(std::trunc(static_cast<double>(done) / total * 100.0)), 0L, 100L);
    std::string text = std::to_string(pct) + "%";
    // The percentage is right-aligned in four columns (" 12%" or "100%") and ends over the bar's
    // last column, two rows up.
    text.insert(0, 4 - text.size(), ' ');
    v.WriteText(col + width - 3, row - 2, text, attr);
}

void Dialogs::ShowMessage(std::string_view text, bool centre) {
    // The Ok button is tracked with key 'O', so the table is emptied first to leave only this
    // box's button.
    ClearTrackedButtons();
    VideoModel& v = input_.host().console.Video();
    Window w = OpenBox(v, colours_.Attr(Colour::MessageWindow), "Message", text, centre, hostText_);
    DrawButton(36, w.Bottom() - 2, 8, "Ok", "O", 'O');
    // The cursor is hidden while the box waits for any key or click, then set back as it was.
    const bool cursor = v.CursorVisible();
    v.SetCursorVisible(false);
    input_.ReadKeyOrMouse();
    v.SetCursorVisible(cursor);
}

uint8_t Dialogs::Ask(std::string_view text, bool centre, int buttons, int defaultIndex) {
    static constexpr ButtonSpec kYesNo[] = {{"Yes", 'Y', 30}, {"No", 'N', 42}};
    static constexpr ButtonSpec kYesNoCancel[] = {{"Yes", 'Y', 24}, {"No", 'N', 36}, {"Cancel", 'C', 48}};
    static constexpr ButtonSpec kAll[] = {{"Yes", 'Y', 20}, {"No", 'N', 31}, {"Cancel", 'C', 42}, {"All", 'A', 53}};
    // Any count other than 2 or 3 takes the four-button set.
    const ButtonSpec* specs = buttons == 2 ? kYesNo : buttons == 3 ? kYesNoCancel : kAll;
    VideoModel& v = input_.host().console.Video();
    Window w = OpenBox(v, colours_.Attr(Colour::MessageWindow), "Verification", text, centre, hostText_);
    // Esc is No in the two-button box, Cancel otherwise.
    return Choose(input_, w, specs, buttons, 8, defaultIndex, buttons == 2 ? 1 : 2);
}

uint8_t Dialogs::AskFailure(std::string_view text, std::string_view reason, bool several) {
    // Buttons in screen order, so Tab and the arrows walk them as they stand.
    static constexpr ButtonSpec kSeveral[] = {
        {"Retry", 'R', 17}, {"Skip", 'S', 29}, {"Skip all", 'A', 41}, {"Stop", 'T', 53}};
    static constexpr uint8_t kSeveralAnswer[] = {0, 1, 3, 2};  // Skip all is answer 3, Stop 2
    static constexpr ButtonSpec kOne[] = {{"Retry", 'R', 22}, {"Skip", 'S', 34}, {"Stop", 'T', 46}};
    ClearTrackedButtons();
    VideoModel& v = input_.host().console.Video();
    Window w = OpenBox(v, colours_.Attr(Colour::MessageWindow), "Error", text, true, hostText_);
    // The reason is cut to the inner width and centred on the row under the three text rows.
    const std::string why(reason.substr(0, kInnerWidth));
    w.WriteAt(17, w.Top() + 5, Centre(why, kInnerWidth), colours_.Attr(Colour::MessageWindow));
    // The focus starts on Skip: Enter held down never loops on a failure that stays.
    if (several) return kSeveralAnswer[Choose(input_, w, kSeveral, 4, 10, 1, 3)];
    return Choose(input_, w, kOne, 3, 10, 1, 2);
}

uint8_t Dialogs::AskYesNo(std::string_view text, bool centre, bool defaultNo) {
    return Ask(text, centre, 2, defaultNo ? 1 : 0);
}

uint8_t Dialogs::AskYesNoCancel(std::string_view text, bool centre, uint8_t defaultButton) {
    // A default above 1 focuses Cancel, so 7 gives 2.
    return Ask(text, centre, 3, defaultButton <= 1 ? defaultButton : 2);
}

uint8_t Dialogs::AskYesNoCancelAll(std::string_view text, bool centre, uint8_t defaultButton) {
    // A default above 2 focuses All.
    return Ask(text, centre, 4, defaultButton <= 2 ? defaultButton : 3);
}

}  // namespace wyn
