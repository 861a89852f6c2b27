/*
 * Draws the Find File(s) screens in one window and hands them to FindFiles through FindCommand.
 * Ask builds the dialog and keeps its window, and it has to run first, because Progress and
 * Sorting do nothing without that window; Progress then returns null. Progress clears the window
 * and gives the walk a Lines view that writes the directory, match count, file, bytes, elapsed
 * time and speed rows. Sorting replaces those rows with a notice, and Choose shows the sorted
 * results in a pick list.
 */
#include "fm/operations/find_dialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "common/config/colour_table.h"
#include "common/ui/dialogs.h"
#include "common/ui/pick_list.h"
#include "fm/panels/dialog_style.h"
#include "fm/panels/name_field.h"
#include "fm/panels/panel_format.h"
#include "fm/operation_support/dialog_parts.h"
#include "kit/form.h"
#include "kit/text_cells.h"
#include "kit/window.h"
#include "platform/console.h"
#include "platform/host.h"
#include "platform/padded_text.h"

namespace wyn {

namespace {

constexpr int kFindLeft = 5, kFindRight = 75;

}  // namespace

// Hours are not wrapped at 24. 3723 shows as "01:02:03" and 90061 as "25:01:01", and a span of 100
// hours or more takes more than two digits.
std::string ElapsedText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

// The progress lines of the walk, written into the dialog's window.
class ScreenFindDialogs::Lines final : public FindView {
public:
    // hostText: the paths are host paths (UTF-8), drawn a character to a cell.
    Lines(Window& w, int top, uint8_t attr, Console& console, bool hostText)
        : w_(w),
          top_(top),
          attr_(attr),
          console_(console),
          hostText_(hostText),
          start_(std::chrono::steady_clock::now()) {}

    void ShowDirectory(std::string_view dir) override {
        PutPath(top_ + 7, "    Directory: ", dir);
        console_.Flush();  // the walk waits for no key, which is when the screen is sent otherwise
    }
    void ShowMatches(size_t matches, bool capped) override {
        w_.WriteAt(8, top_ + 3, std::string("Matching Files: ") + (capped ? ">" : "") + std::to_string(matches) + " ",
                   attr_);
        console_.Flush();
    }
    void ShowContent(std::string_view file, uint64_t bytes) override {
        PutPath(top_ + 8, "    File Name: ", file);
        w_.WriteAt(8, top_ + 9, "Bytes Searched: " + WithCommas(bytes), attr_);
        // The clock starts when Progress creates this view, so the time counts from the start of
        // the walk.
        const auto elapsed = std::chrono::steady_clock::now() - start_;
        const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
        w_.WriteAt(8, top_ + 10, "  Elapsed time: " + ElapsedText(seconds), attr_);
        // Nothing is written before the first whole second, which avoids dividing by zero. For
        // example, 10,485,760 bytes after 5 seconds gives 10485760 / 5 / 1024 = 2048 KB, padded on
        // the left to 8 cells.
        if (seconds >= 1) {
            std::string speed = WithCommas(bytes / static_cast<uint64_t>(seconds) / 1024);
            if (speed.size() < 8) speed.insert(0, 8 - speed.size(), ' ');
            w_.WriteAt(8, top_ + 11, "     KB/Second: " + speed, attr_);
        }
        console_.Flush();
    }

private:
    // The label starts at column 9 and the path follows it, cut to 50 cells. hostText_ decides
    // whether each UTF-8 character takes one cell.
    void PutPath(int row, const std::string& label, std::string_view path) {
        constexpr int kPathWidth = 50;
        w_.WriteAt(9, row, label, attr_);
        WriteTextCells(w_.Video(), 9 + static_cast<int>(label.size()), row, FitPath(path, kPathWidth, hostText_),
                       hostText_, kPathWidth, attr_);
    }

    Window& w_;
    int top_;
    uint8_t attr_;
    Console& console_;
    bool hostText_;
    std::chrono::steady_clock::time_point start_;
};

// The top row is worked out once, from the screen height. On 25 rows, Top gives 25 / 2 - 7 = 5, so
// the frame spans rows 5 to 20.
ScreenFindDialogs::ScreenFindDialogs(OpScreen& screen) : s_(screen), top_(Top(screen.video.Rows())) {}

ScreenFindDialogs::~ScreenFindDialogs() = default;

std::optional<FindRequest> ScreenFindDialogs::Ask() {
    const int t = top_;
    // The window is kept as a member so the progress and sorting screens can draw into it. A later
    // Ask replaces it.
    window_.emplace(s_.video, kFindLeft, t, kFindRight, t + 15, DialogStyle(s_.colours, "Find File(s)", 6, TitleBrackets::Tee));
    Window& w = *window_;
    const uint8_t text = s_.colours.Attr(Colour::FunctionText);
    w.WriteAt(10, t + 2, "     File Name: ", text);
    w.WriteAt(8, t + 4, "Search:", text);
    w.WriteAt(10, t + 5, "    Containing: ", text);
    w.WriteAt(10, t + 6, "Case Sensitive: ", text);
    w.WriteAt(8, t + 8, "Scope:", text);
    w.WriteAt(10, t + 9, "( ) Entire Disk                   ( ) Current directory only", text);
    w.WriteAt(10, t + 10, "( ) Current Directory and below", text);

    const FindRequest defaults;
    Form form(s_.input);
    form.SetColours(DialogColours(s_.colours));
    // In the Long names mode a pattern of host names, shown up to the frame.
    constexpr int kPatternWidth = static_cast<int>(kFindPatternLength), kLongPatternWidth = 40;
    const bool longNames = s_.longNames;
    const int patternField =
        form.AddText(26, t + 2, NameFieldStart(defaults.pattern, longNames),
                     NameFieldOptions({kPatternWidth, kPatternWidth, kLongPatternWidth}, longNames));
    TextFieldOptions containing;
    containing.width = static_cast<int>(kFindTextLength);
    const int textField = form.AddText(26, t + 5, defaults.containing, containing);
    const int caseField = form.AddBool(26, t + 6, defaults.caseSensitive, BoolStyle::Boxed);
    // The buttons are Entire Disk, Current Directory and below, and Current directory only, in
    // that order, and Entire Disk is chosen at first.
    const int scopeField = form.AddRadio({{11, t + 9}, {11, t + 10}, {45, t + 9}}, 0);
    AddOkCancel(form, 27, t + 12, 42, t + 12);
    if (!form.Run().accepted) return std::nullopt;

    FindRequest r;
    r.pattern = NameFromField(form.Text(patternField), longNames);
    r.containing = form.Text(textField);
    r.caseSensitive = form.Bool(caseField);
    // The button index is offset by 2. This only works if the three scopes are FindScope values 2,
    // 3 and 4 in the buttons' order, so the first button (0) becomes value 2.
    r.scope = static_cast<FindScope>(form.Choice(scopeField) + 2);
    return r;
}

// This object owns the Lines view. The pointer it returns stays valid until the next Progress call
// or until this object is destroyed.
FindView* ScreenFindDialogs::Progress(const FindRequest&) {
    if (!window_) return nullptr;
    window_->Clear();
    lines_ = std::make_unique<Lines>(*window_, top_, s_.colours.Attr(Colour::FunctionText), s_.input.host().console,
                                     s_.dialogs.HostText());
    return lines_.get();
}

void ScreenFindDialogs::Sorting() {
    if (!window_) return;
    window_->Clear();
    window_->WriteCentred(4, "Sorting files...", s_.colours.Attr(Colour::FunctionText));
    s_.input.host().console.Flush();
}

// The pick list numbers its items from 1, and the number picked is turned into an index into
// results. For example, picking the third line returns 2.
std::optional<size_t> ScreenFindDialogs::Choose(const std::vector<FindResult>& results, const std::string& title) {
    PickList list(s_.input);
    list.left = 10;
    list.top = 3;
    list.right = 70;
    list.bottom = s_.video.Rows() - 4;
    list.title = title;
    list.count = static_cast<int32_t>(results.size());
    list.current = 1;
    list.sorted = true;
    list.windowColours = s_.colours.Attr(Colour::TreeCdWindow);
    list.itemColours = s_.colours.Attr(Colour::TreeCdText);
    list.barColours = s_.colours.Attr(Colour::TreeCdHilightBar);
    list.searchColours = s_.colours.Attr(Colour::TreeCdHyprText);
    // Host paths are sorted by name first, not by the text the line shows.
    const bool hostPaths = !results.empty() && !results.front().hostName.empty();
    list.utf8Items = hostPaths;
    list.sorted = !hostPaths;
    // Five cells are taken off the list's inner width, and the result never goes below zero.
    const size_t cells = static_cast<size_t>(std::max(0, list.InnerWidth() - 5));
    // The lambda holds results by reference, so it is only valid during Pick. A number outside 1
    // to results.size() gives an empty line.
    list.itemText = [&results, cells](int32_t n, std::string& text) {
        text = n >= 1 && static_cast<size_t>(n) <= results.size()
                   ? FindResultText(results[static_cast<size_t>(n - 1)], cells)
                   : std::string();
    };
    const std::optional<int32_t> n = list.Pick();
    if (!n) return std::nullopt;
    return static_cast<size_t>(*n - 1);
}

OpResult FindCommand(OpContext& ctx) {
    // A UI that offers no find dialogs ends the command with a default OpResult.
    const std::unique_ptr<FindDialogs> dialogs = ctx.ui.OpenFindDialogs();
    if (!dialogs) return {};
    return FindFiles(ctx, *dialogs);
}

}  // namespace wyn
