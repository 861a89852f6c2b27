// The DOS command line under the panels as text: typing, the editing keys, the
// view that scrolls by tens, the prompt and the history kept in the session.
// WynFm paints what Layout gives and decides what a finished line runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wyn {

struct SessionRecord;

// The prompt PROMPT's format gives ("$p$g" when empty); $P/$p the directory (lower case
// for $p), $G/$g ">", $E/$e Esc. The drive letter alone when it comes out empty.
// A directory of host names (keepCase) is given as it is by both.
std::string ExpandPrompt(std::string_view format, std::string_view currentDir, char drive, bool keepCase = false);

class CommandLineEditor {
public:
    static constexpr size_t kTypingLimit = 127;
    // The most of the row a prompt takes: the line keeps 20 columns to edit in.
    static constexpr size_t kMaxPromptCells = 58;

    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }
    // 1 .. length + 1.
    size_t Cursor() const { return cursor_; }
    // The first position shown.
    size_t FirstVisible() const { return first_; }

    // The cursor given; the view stays where it was until the next Layout.
    void Set(std::string text, size_t cursor);
    // A whole new line with the cursor after it and the view at its start.
    void Replace(std::string text);
    void Clear();

    // What the user had typed, kept aside while the line is used for something else.
    struct Saved {
        std::string text;
        size_t cursor = 1, first = 1;
    };
    Saved Save() const { return {text_, cursor_, first_}; }
    void Restore(Saved saved);

    // A character typed at the cursor; false (nothing taken) when the line is full.
    bool Type(uint8_t ch);
    // An editing key (Backspace, Ctrl-Backspace, the arrows, Del, Ctrl-Home/End) or a
    // typed character; other control codes do nothing. False when a character did not fit.
    bool Edit(uint8_t key);

    // The screen row for prompt and line (80 columns wide, blank-filled) and the
    // 1-based column of the cursor in it. A prompt that would leave fewer than 20
    // columns to edit in shows only its end; a scrolled view is marked "«" / "»".
    struct Shown {
        std::string row;
        int cursorCol = 1;
    };
    Shown Layout(std::string prompt);

private:
    std::string text_;
    size_t cursor_ = 1;
    size_t first_ = 1;
};

// The commands run, kept in the session: the last one stored again is not kept
// twice in a row, and when the slots are full the oldest goes.
void AddToHistory(SessionRecord& session, const std::string& command);
// Up (next false) and Down through the history from where the last recall was; the
// command recalled, nullopt when there is none to go to.
std::optional<std::string> RecallFromHistory(SessionRecord& session, bool next);

}  // namespace wyn
