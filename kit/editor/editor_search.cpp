// Find and replace. Options: U ignore case, B backwards, G the whole text (from
// its start, or its end when backwards), N replace without asking. A search
// goes from the cursor and never wraps around; Ctrl-L repeats the last one.
#include <algorithm>

#include "kit/editor/editor.h"
#include "kit/form.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"

namespace wyn {

namespace {

// Each option letter is uppercased before the comparison, so "u" and "U" both count; o must be
// passed in uppercase.
bool HasOption(const std::string& options, char o) {
    return std::any_of(options.begin(), options.end(), [o](char c) { return AsciiUpper(c) == o; });
}

// Case folding is per byte and ASCII only; bytes of multibyte characters must match exactly.
bool SameByte(char a, char b, bool ignoreCase) {
    return ignoreCase ? AsciiUpper(a) == AsciiUpper(b) : a == b;
}

}  // namespace

// Each line is searched on its own, so a match never spans a line end. The result is where the
// match starts. An empty search string finds nothing.
std::optional<TextPos> Editor::FindFrom(TextPos from, bool backward, bool ignoreCase, const std::string& what) const {
    if (what.empty()) return std::nullopt;
    auto eq = [ignoreCase](char a, char b) { return SameByte(a, b, ignoreCase); };
    if (!backward) {
        for (int64_t l = from.line; l < text_.LineCount(); ++l) {
            const std::string_view t = text_.Text(l);
            const size_t start = l == from.line ? from.col : 0;
            // A start column past the line's end has no text left to search on that line.
            if (start > t.size()) continue;
            const auto it = std::search(t.begin() + static_cast<std::ptrdiff_t>(start), t.end(), what.begin(), what.end(), eq);
            if (it != t.end()) return TextPos{l, static_cast<size_t>(it - t.begin())};
        }
        return std::nullopt;
    }
    for (int64_t l = from.line; l >= 0; --l) {
        const std::string_view t = text_.Text(l);
        // Matches that start before the cursor column (on the cursor's line).
        const size_t limit = l == from.line ? std::min(from.col, t.size()) : t.size();
        // A match may start just before the limit and run past it. With limit 5 and "abc", endAt
        // is 7, so the latest start is 4, covering 4 to 6.
        const size_t endAt = std::min(t.size(), limit + what.size() - 1);
        // The line is too short for the search string. On the cursor's line this is also the case
        // at column 0, where endAt is one less than the string's size.
        if (endAt < what.size()) continue;
        const auto last = t.begin() + static_cast<std::ptrdiff_t>(endAt);
        const auto it = std::find_end(t.begin(), last, what.begin(), what.end(), eq);
        if (it != last) return TextPos{l, static_cast<size_t>(it - t.begin())};
    }
    return std::nullopt;
}

// The label goes on the window's top row, with the field right after it. The field is between 4
// and 40 columns wide and holds 80 characters. A form that is not accepted gives nothing.
std::optional<std::string> Editor::Prompt(std::string_view label, std::string_view value, bool anyCharacter) {
    VideoModel& video = input_.host().console.Video();
    const std::string text = std::string(label) + " ";
    video.Fill(left_, topRow_, right_, topRow_, ' ', settings_.promptAttr);
    video.WriteText(left_, topRow_, text.substr(0, static_cast<size_t>(right_ - left_ + 1)), settings_.promptAttr);
    const int col = left_ + static_cast<int>(text.size());
    const int width = std::max(4, std::min(40, right_ - col));
    Form form(input_);
    TextFieldOptions opt;
    opt.width = width;
    opt.maxLength = 80;
    opt.anyCharacter = anyCharacter;
    std::string answer;
    form.AddText(col, topRow_, value, opt, &answer);
    const FormResult r = form.Run();
    if (!r.accepted) return std::nullopt;
    return form.Text(0);
}

int Editor::AskReplace() {
    VideoModel& video = input_.host().console.Video();
    // Show runs first so the window is drawn with the cursor at the match's end; the question then
    // overwrites the top row.
    Show();
    video.Fill(left_, topRow_, right_, topRow_, ' ', settings_.promptAttr);
    video.WriteText(left_, topRow_, "Replace (Y/N)?", settings_.promptAttr);
    for (;;) {
        const uint8_t k = ReadKey();
        if (k == 'y' || k == 'Y') return 0;
        if (k == 'n' || k == 'N') return 1;
        // Other keys are ignored. Closed input counts as stop, so the loop cannot wait forever.
        if (k == key::kEsc || input_.InputClosed()) return 2;
    }
}

void Editor::Message(std::string_view text) {
    if (hooks_.message) {
        hooks_.message(text);
        return;
    }
    // Without a message hook, "|" becomes a space, the text is cut to the window's width, and one
    // key dismisses it.
    std::string line(text);
    std::replace(line.begin(), line.end(), '|', ' ');
    VideoModel& video = input_.host().console.Video();
    video.Fill(left_, topRow_, right_, topRow_, ' ', settings_.promptAttr);
    video.WriteText(left_, topRow_, line.substr(0, static_cast<size_t>(right_ - left_ + 1)), settings_.promptAttr);
    (void)ReadKey();
}

void Editor::AskFind(bool replacing) {
    // The texts take any character, for what a UTF-8 text holds beyond CP437.
    const std::optional<std::string> find = Prompt("Find:", search_.find, true);
    // Esc or an empty answer at any prompt abandons the search and keeps the previous one. search_
    // is replaced only after all three answers are in.
    if (!find || find->empty()) return;
    std::string replace;
    if (replacing) {
        const std::optional<std::string> r = Prompt("Replace with:", search_.replace, true);
        if (!r) return;
        replace = *r;
    }
    const std::optional<std::string> options = Prompt("Options (U B G N):", search_.options, false);
    if (!options) return;
    search_ = SearchState{*find, replace, *options, replacing, true};
    RunSearch(false);
}

void Editor::RunSearch(bool repeat) {
    if (!search_.any) return;
    // A text in CP437 may be unable to hold what was typed: then nothing matches, and
    // a replacement gets '?' where typing would.
    const std::optional<std::string> findBytes = SearchBytes(search_.find, encoding_);
    // Text the encoding cannot hold leaves this empty, and FindFrom then reports Not Found.
    const std::string what = findBytes.value_or(std::string());
    const std::string replacement = TypedBytes(search_.replace, encoding_);
    const std::string shownFind = Utf8ToCp437(search_.find);  // messages are CP437
    const bool backward = HasOption(search_.options, 'B');
    const bool ignoreCase = HasOption(search_.options, 'U');
    // The whole text is searched the first time only; a repeat goes on from the cursor.
    const bool global = HasOption(search_.options, 'G') && !repeat;
    TextPos from = cursor_;
    if (global) from = backward ? text_.EndPos() : TextPos{};
    if (!search_.replacing) {
        const std::optional<TextPos> found = FindFrom(from, backward, ignoreCase, what);
        if (!found) {
            Message("|\"" + shownFind + "\" Not Found.|");
            return;
        }
        // Forward leaves the cursor after the match, backward at its start, so a Ctrl-L repeat
        // from the cursor goes past this match.
        MoveTo(backward ? *found : TextPos{found->line, found->col + what.size()});
        return;
    }
    const bool ask = !HasOption(search_.options, 'N');
    int matches = 0;
    // All replacements of this run share one history group. group_ returns to 0 afterwards.
    group_ = history_.NewGroup();
    for (;;) {
        const std::optional<TextPos> found = FindFrom(from, backward, ignoreCase, what);
        if (!found) break;
        ++matches;
        const TextPos matchEnd{found->line, found->col + what.size()};
        int answer = 0;
        if (ask) {
            MoveTo(matchEnd);
            answer = AskReplace();
        }
        if (answer == 2) break;
        if (answer == 0) {
            const std::optional<TextPos> end = Change(*found, matchEnd, TextPiece::Plain(replacement));
            // Change refuses when the text would exceed its limits; the run stops there.
            if (!end) break;
            // Forward, the search resumes after the inserted text. Replacing "a" with "aa"
            // therefore does not match its own output.
            from = backward ? *found : *end;
            MoveTo(backward ? *found : *end);
        } else {
            // A skipped match is passed over: forward from its end, backward from its start.
            from = backward ? *found : matchEnd;
        }
        // Without G, or on a repeat, only one match is handled; with G the loop runs until none is
        // left.
        if (!global) break;
    }
    group_ = 0;
    // matches counts skipped matches too, so Not Found appears only when nothing matched at all.
    if (matches == 0) Message("|\"" + shownFind + "\" Not Found.|");
}

}  // namespace wyn
