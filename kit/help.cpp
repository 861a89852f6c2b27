/*
 * Finds a help file among search paths and shows its topics in a framed window with scrollable
 * text and selectable cross-references, plus a topic index laid out in columns. Help keeps the
 * parsed file, its path and the last topic shown; Open and OpenFromText both call Close before
 * parsing, so a failed open leaves nothing open. ShowTopic runs RunTopicWindow. That window lays
 * each topic out into rows of cells, collects the link runs and then loops on keys; following a
 * link pushes the current topic onto a local history that Backspace pops. RunIndex backs
 * PickTopic, the F1 key inside a topic window and the Ctrl-F1 key of DialogKeyHook.
 */
#include "kit/help.h"
#include "platform/ascii_case.h"

#include <algorithm>
#include <cctype>

#include "kit/cp437.h"
#include "kit/window.h"

namespace wyn {

namespace {

// A backslash is added unless dir is empty or already ends in a backslash or a colon. So "C:\DOS"
// with "X.HLP" gives "C:\DOS\X.HLP", "C:" gives the drive-relative "C:X.HLP", and an empty dir
// gives the bare name.
std::string JoinDos(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && out.back() != '\\' && out.back() != ':') out += '\\';
    out += name;
    return out;
}

// One stretch of adjacent cells on a layout row that carry the same link topic; first and last are
// both inclusive.
struct LinkRun {
    int row;    // 0-based layout row
    int first;  // 0-based cells
    int last;
    int topic;
};

// Each run is reported once, because c jumps to its end e. Two adjacent links to different topics
// become two runs, and so does one topic split by a plain cell. Runs come out in row order, then
// column order, and that order is the Tab order.
std::vector<LinkRun> FindLinks(const std::vector<std::vector<HelpCell>>& rows) {
    std::vector<LinkRun> runs;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& cells = rows[r];
        for (size_t c = 0; c < cells.size(); ++c) {
            if (cells[c].link < 0) continue;
            size_t e = c;
            while (e + 1 < cells.size() && cells[e + 1].link == cells[c].link) ++e;
            runs.push_back(LinkRun{static_cast<int>(r), static_cast<int>(c), static_cast<int>(e), cells[c].link});
            c = e;
        }
    }
    return runs;
}

}  // namespace

// Duplicates are found by comparing whole joined paths in upper case, and the first spelling is
// kept. With pathVar "C:\DOS; ;C:\BIN;" the list adds C:\DOS and C:\BIN after the current and
// program directories. The blank part and the empty part after the last ";" are trimmed to nothing
// and skipped.
std::vector<std::string> HelpSearchPaths(std::string_view fileName, std::string_view currentDir,
                                         std::string_view programDir, std::string_view pathVar) {
    std::vector<std::string> out;
    auto add = [&](std::string_view dir) {
        std::string p = JoinDos(dir, fileName);
        const std::string key = AsciiUpper(p);
        for (const std::string& q : out)
            if (AsciiUpper(q) == key) return;
        out.push_back(std::move(p));
    };
    add(currentDir);
    add(programDir);
    size_t start = 0;
    // Using <= instead of < still visits the empty part after a trailing ";" (and an empty
    // pathVar), and the emptiness test then drops it.
    while (start <= pathVar.size()) {
        size_t end = pathVar.find(';', start);
        if (end == std::string_view::npos) end = pathVar.size();
        std::string_view dir = pathVar.substr(start, end - start);
        while (!dir.empty() && dir.front() == ' ') dir.remove_prefix(1);
        while (!dir.empty() && dir.back() == ' ') dir.remove_suffix(1);
        if (!dir.empty()) add(dir);
        start = end + 1;
    }
    return out;
}

Help::Help(Input& input) : input_(input) {}

// With no reader, or no path that both reads and parses, the result is false and any file opened
// earlier has already been closed. path_ is set only on success.
bool Help::Open(const std::vector<std::string>& paths, const ReadWholeFile& read) {
    Close();
    if (!read) return false;
    for (const std::string& p : paths) {
        std::optional<std::string> bytes = read(p);
        if (!bytes) continue;
        if (file_.Parse(*bytes)) {
            path_ = p;
            return true;
        }
    }
    return false;
}

// Leaves path_ empty, since the bytes came from no file.
bool Help::OpenFromText(std::string_view bytes) {
    Close();
    return file_.Parse(bytes);
}

// Resetting lastTopic_ stops ShowPrevious and the index preselection from pointing into the old
// file.
void Help::Close() {
    file_ = HelpFile{};
    path_.clear();
    lastTopic_ = -1;
}

// The window opens even for a missing topic and shows a note; the result only reports whether the
// topic existed.
bool Help::ShowTopic(int n) {
    if (!IsOpen()) return false;
    const bool exists = file_.Find(n) != nullptr;
    RunTopicWindow(n);
    return exists;
}

// The index bottom follows the current screen height: with 25 rows and a margin of 5 it ends on
// row 20.
std::optional<int> Help::PickTopic() {
    if (!IsOpen()) return std::nullopt;
    const int rows = input_.host().console.Video().Rows();
    return RunIndex(geometry_.left, geometry_.indexTop, geometry_.right, rows - geometry_.indexBottomMargin);
}

bool Help::ShowIndex() {
    std::optional<int> n = PickTopic();
    if (!n) return false;
    ShowTopic(*n);
    return true;
}

// The body is empty because ShowIndex does all the work. The loop stops on Esc, on an empty index,
// when the file is closed, or when input is closed.
void Help::ShowIndexRepeatedly() {
    while (IsOpen() && !input_.InputClosed() && ShowIndex()) {
    }
}

bool Help::ShowPrevious() {
    if (!IsOpen() || lastTopic_ < 0) return false;
    ShowTopic(lastTopic_);
    return true;
}

void Help::RunTopicWindow(int n) {
    VideoModel& video = input_.host().console.Video();
    const auto& a = colours_.attr;
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.shadow = true;
    style.frameAttr = a[0];
    style.textAttr = a[2];
    Window win(video, geometry_.left, geometry_.top, geometry_.right, geometry_.bottom, style);
    video.SetCursorVisible(false);

    std::vector<int> history;  // topics to go back to
    int current = n;
    std::vector<std::vector<HelpCell>> rows;
    std::vector<LinkRun> links;
    int topLine = 0, selected = -1;
    // Two columns are kept free because draw puts cell c at InnerLeft() + 1 + c, leaving a blank
    // column on each side.
    const int textWidth = std::max(1, win.InnerWidth() - 2);
    const int height = std::max(1, win.InnerHeight());

    // Draws the frame, the title and the key hint again, then lays the topic out. lastTopic_
    // changes only for topics that exist. The scroll goes back to the top, and the first link on
    // the first page is selected, or none if that page has no link.
    auto load = [&](int topic) {
        current = topic;
        const HelpTopic* t = file_.Find(topic);
        win.DrawFrame();
        std::string title = t ? t->title : std::string("Help");
        if (title.empty()) title = "Help";
        win.WriteAt(win.Left() + 2, win.Top(),
                    std::string_view(TitleText(title, TitleBrackets::Tee))
                        .substr(0, static_cast<size_t>(std::max(0, win.Right() - win.Left() - 3))),
                    a[1]);
        const std::string hint = TitleText("Esc Close  F1 Index  Tab Link  Bksp Back", TitleBrackets::Tee);
        // The hint appears only if it fits whole; a narrow window shows none rather than a cut
        // one.
        if (static_cast<int>(hint.size()) <= win.Right() - win.Left() - 3)
            win.WriteAt(win.Right() - 1 - static_cast<int>(hint.size()), win.Bottom(), hint, a[0]);
        if (t) {
            rows = LayoutHelpText(t->lines, textWidth);
            lastTopic_ = topic;
        } else {
            rows = LayoutHelpText({"", "Help topic " + std::to_string(topic) + " is not available."}, textWidth);
        }
        links = FindLinks(rows);
        topLine = 0;
        selected = -1;
        for (size_t i = 0; i < links.size(); ++i)
            if (links[i].row < height) {
                selected = static_cast<int>(i);
                break;
            }
    };
    // topLine stays within 0..rows-height; for example 30 rows in a window 16 high allow up to 14.
    const auto maxTop = [&] { return std::max(0, static_cast<int>(rows.size()) - height); };
    auto draw = [&] {
        for (int y = 0; y < height; ++y) {
            win.ClearLine(y + 1);
            const int r = topLine + y;
            if (r >= static_cast<int>(rows.size())) continue;
            const auto& cells = rows[static_cast<size_t>(r)];
            for (size_t c = 0; c < cells.size(); ++c) {
                const HelpCell& cell = cells[c];
                uint8_t attr = a[2];
                if (cell.link >= 0) {
                    // Row and column range are both compared, so only the chosen run is
                    // highlighted, even when another run links to the same topic.
                    const bool sel = selected >= 0 && links[static_cast<size_t>(selected)].row == r &&
                                     static_cast<int>(c) >= links[static_cast<size_t>(selected)].first &&
                                     static_cast<int>(c) <= links[static_cast<size_t>(selected)].last;
                    attr = sel ? a[7] : a[6];
                } else if (cell.style >= 1 && cell.style <= 3) {
                    // Styles 1 to 3 map to colours a[3] to a[5] (emphasis 1 to 3); style 0 and any
                    // other value keep the text colour.
                    attr = a[2 + cell.style];
                }
                video.Put(win.InnerLeft() + 1 + static_cast<int>(c), win.InnerTop() + y, cell.ch, attr);
            }
        }
        // Arrows on the right border tell that there is more above or below.
        const uint8_t vert = glyph::kDoubleVertical;
        // The arrows replace the border glyph only while there is more text above or below.
        video.Put(win.Right(), win.InnerTop(), topLine > 0 ? glyph::kArrowUp : vert, a[0]);
        video.Put(win.Right(), win.InnerBottom(), topLine < maxTop() ? glyph::kArrowDown : vert, a[0]);
    };
    // Scrolls as little as needed to bring the selected link's row into view.
    auto showSelected = [&] {
        if (selected < 0) return;
        const int r = links[static_cast<size_t>(selected)].row;
        if (r < topLine) topLine = r;
        if (r >= topLine + height) topLine = r - height + 1;
    };
    auto follow = [&](int topic) {
        history.push_back(current);
        load(topic);
    };
    auto showIndex = [&] {
        std::optional<int> pick = PickTopic();
        if (pick) follow(*pick);
    };

    load(n);
    for (;;) {
        draw();
        const uint8_t k = input_.ReadKeyOrMouse();
        switch (k) {
            case key::kEsc:
            case key::kMouseRight:
                return;
            case key::kUp:
                // Scrolling leaves the selection alone, so a selected link can scroll off the
                // page; Tab or Enter still acts on it.
                topLine = std::max(0, topLine - 1);
                break;
            case key::kDown:
                topLine = std::min(maxTop(), topLine + 1);
                break;
            case key::kPgUp:
                // A page step keeps one line of overlap, and it is 1 when the height is 1.
                topLine = std::max(0, topLine - std::max(1, height - 1));
                break;
            case key::kPgDn:
                topLine = std::min(maxTop(), topLine + std::max(1, height - 1));
                break;
            case key::kHome:
            case key::kCtrlHome:
                topLine = 0;
                break;
            case key::kEnd:
            case key::kCtrlEnd:
                topLine = maxTop();
                break;
            case key::kTab:
            case key::kShiftTab:
                if (!links.empty()) {
                    const int count = static_cast<int>(links.size());
                    // From no selection, Tab takes the first link and Shift-Tab the last. After
                    // that the choice wraps: with 3 links, Shift-Tab from 0 gives (0 + 2) % 3 = 2.
                    if (selected < 0) selected = k == key::kTab ? 0 : count - 1;
                    else selected = (selected + (k == key::kTab ? 1 : count - 1)) % count;
                    showSelected();
                }
                break;
            case key::kEnter:
                if (selected >= 0) follow(links[static_cast<size_t>(selected)].topic);
                break;
            case key::kF1:
            case key::kCtrlF1:
                showIndex();
                break;
            case key::kBackspace:
            case key::kAltF1:
                if (!history.empty()) {
                    const int back = history.back();
                    history.pop_back();
                    // load does not push, so going back unwinds the history one step at a time;
                    // the topic reopens scrolled to its top.
                    load(back);
                }
                break;
            case key::kMouseLeft: {
                const MouseEvent& m = input_.LastMouse();
                // The screen position maps to layout row r and cell c, shifted by the blank left
                // column. The row check keeps clicks on the frame from reaching links outside the
                // visible page.
                const int r = topLine + m.row - win.InnerTop();
                const int c = m.col - win.InnerLeft() - 1;
                for (const LinkRun& l : links)
                    if (l.row == r && c >= l.first && c <= l.last && m.row >= win.InnerTop() && m.row <= win.InnerBottom()) {
                        follow(l.topic);
                        break;
                    }
                break;
            }
            default:
                break;
        }
    }
}

// Returns nullopt at once when the file has no index entries. Entries are placed column by column,
// one page at a time.
std::optional<int> Help::RunIndex(int left, int top, int right, int bottom) {
    const std::vector<int> order = file_.IndexOrder();
    if (order.empty()) return std::nullopt;
    VideoModel& video = input_.host().console.Video();
    const auto& a = colours_.attr;
    WindowStyle style;
    style.frame = FrameKind::Double;
    style.shadow = true;
    style.frameAttr = a[0];
    style.textAttr = a[2];
    Window win(video, left, top, right, std::max(bottom, top + 2), style);
    win.WriteAt(left + 2, top, TitleText("Help Index", TitleBrackets::Tee), a[1]);
    video.SetCursorVisible(false);

    const int columns = std::max(1, geometry_.indexColumns);
    const int height = std::max(1, win.InnerHeight());
    // Each entry starts with a blank, which also parts it from the column on its left.
    const int cellWidth = std::max(3, win.InnerWidth() / columns);
    const int perPage = height * columns;
    const int count = static_cast<int>(order.size());
    int sel = 0;
    // Without a break, the last entry matching the last topic shown is the one preselected.
    if (lastTopic_ >= 0)
        for (int i = 0; i < count; ++i)
            if (order[static_cast<size_t>(i)] == lastTopic_) sel = i;

    // Column-major placement: with a height of 10 and 2 columns, entry 13 falls in page column 1,
    // row 3.
    auto cellOf = [&](int i, int& col, int& row) {
        const int inPage = i % perPage;
        col = win.InnerLeft() + (inPage / height) * cellWidth;
        row = win.InnerTop() + inPage % height;
    };
    auto draw = [&] {
        win.Clear();
        // The page is the one holding the selection; with sel 25 and 20 entries per page, it
        // starts at 20.
        const int first = sel / perPage * perPage;
        for (int i = first; i < std::min(count, first + perPage); ++i) {
            int col = 0, row = 0;
            cellOf(i, col, row);
            std::string text = " " + file_.Find(order[static_cast<size_t>(i)])->title;
            // Padding or cutting to the cell width lets the bar fill the cell and stops a long
            // title from running into the next column.
            text.resize(static_cast<size_t>(cellWidth), ' ');
            video.WriteText(col, row, text, i == sel ? a[7] : a[2]);
        }
        video.Put(win.Right(), win.InnerTop(), first > 0 ? glyph::kArrowUp : glyph::kDoubleVertical, a[0]);
        video.Put(win.Right(), win.InnerBottom(), first + perPage < count ? glyph::kArrowDown : glyph::kDoubleVertical,
                  a[0]);
    };

    for (;;) {
        draw();
        const uint8_t k = input_.ReadKeyOrMouse();
        switch (k) {
            case key::kEsc:
            case key::kMouseRight:
                return std::nullopt;
            case key::kEnter:
                return order[static_cast<size_t>(sel)];
            case key::kUp:
                sel = std::max(0, sel - 1);
                break;
            case key::kDown:
                sel = std::min(count - 1, sel + 1);
                break;
            case key::kLeft:
                // Left and Right move a whole column (height entries), stopping at the first or
                // last entry.
                sel = std::max(0, sel - height);
                break;
            case key::kRight:
                sel = std::min(count - 1, sel + height);
                break;
            case key::kPgUp:
                sel = std::max(0, sel - perPage);
                break;
            case key::kPgDn:
                sel = std::min(count - 1, sel + perPage);
                break;
            case key::kHome:
                sel = 0;
                break;
            case key::kEnd:
                sel = count - 1;
                break;
            case key::kMouseLeft: {
                const MouseEvent& m = input_.LastMouse();
                const int first = sel / perPage * perPage;
                for (int i = first; i < std::min(count, first + perPage); ++i) {
                    int col = 0, row = 0;
                    cellOf(i, col, row);
                    // A click returns the clicked entry straight away, without selecting it first.
                    if (m.row == row && m.col >= col && m.col < col + cellWidth) return order[static_cast<size_t>(i)];
                }
                break;
            }
            default:
                // A letter jumps to the next title that starts with it.
                if (k >= 32 && k < 127 && std::isalnum(k)) {
                    for (int step = 1; step <= count; ++step) {
                        const int i = (sel + step) % count;
                        const std::string& t = file_.Find(order[static_cast<size_t>(i)])->title;
                        if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) == std::toupper(k)) {
                            sel = i;
                            break;
                        }
                    }
                }
                break;
        }
    }
}

// keys and next are captured by value. The F1 keys are always reported as Handled, so they are
// swallowed even without help or a topic. Ctrl-F1 passes on unchanged when ctrlF1Index is off.
// Alt-C is rewritten before next runs, so next sees Esc; an empty result means Pass with the key
// as it now stands.
KeyHook DialogKeyHook(DialogKeys keys, KeyHook next) {
    return [keys, next](Form& form, uint8_t& k) -> HookResult {
        if (k == key::kF1 || k == key::kShiftF1 || k == key::kAltF1) {
            if (keys.help && keys.topic > 0) keys.help->ShowTopic(keys.topic);
            return {HookAction::Handled};
        }
        if (k == key::kCtrlF1 && keys.ctrlF1Index) {
            if (keys.help) keys.help->ShowIndex();
            return {HookAction::Handled};
        }
        if (keys.altCIsEsc && k == key::AltLetter('c')) k = key::kEsc;
        if (next) return next(form, k);
        return {};
    };
}

}  // namespace wyn
