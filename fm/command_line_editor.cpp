/*
 * Keeps the command line as a string with a 1-based cursor (1 to length + 1) and a 1-based first
 * visible position. Type and Edit change the text and cursor, and Layout clamps the cursor, picks
 * the first visible position in steps of ten and builds the screen row. ExpandPrompt gives the
 * prompt text that Layout is handed. AddToHistory and RecallFromHistory share the session's slots,
 * count and recall position, so each recall goes on from where the previous one stopped.
 */
#include "fm/command_line_editor.h"

#include <algorithm>

#include "common/config/session_record.h"
#include "kit/input.h"
#include "platform/video.h"
#include "platform/ascii_case.h"

namespace wyn {

namespace {
// The fewest columns the command line keeps beside the prompt.
constexpr size_t kLineWidth = 78;
// 78 - 58 leaves 20 columns that a trimmed prompt always leaves for the line.
constexpr size_t kMinEditWidth = kLineWidth - CommandLineEditor::kMaxPromptCells;
constexpr char kScrolledLeft = '\xAE', kScrolledRight = '\xAF';  // "«" and "»"

// Only ASCII letters and digits count, so punctuation, spaces and bytes beyond ASCII all separate
// words for Ctrl-Left, Ctrl-Right and Ctrl-Backspace.
bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

// Each '$' takes the next character as its code, and an unknown code drops both characters. For
// example, "$p$g" with "C:\DOS" gives "c:\dos>".
std::string ExpandPrompt(std::string_view format, std::string_view currentDir, char drive, bool keepCase) {
    if (format.empty()) format = "$p$g";
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '$') {
            out += format[i];
            continue;
        }
        // A lone trailing '$' is dropped.
        if (++i >= format.size()) break;
        switch (format[i]) {
            case 'P': out += currentDir; break;
            case 'p': out += keepCase ? std::string(currentDir) : AsciiLower(std::string(currentDir)); break;
            case 'G':
            case 'g': out += '>'; break;
            case 'E':
            case 'e': out += '\x1B'; break;
            default: break;
        }
    }
    // A format of only unknown codes, such as "$x", falls back to the drive letter.
    if (out.empty()) out = std::string(1, drive);
    return out;
}

void CommandLineEditor::Set(std::string text, size_t cursor) {
    text_ = std::move(text);
    cursor_ = cursor;
}

void CommandLineEditor::Replace(std::string text) {
    text_ = std::move(text);
    cursor_ = text_.size() + 1;
    first_ = 1;
}

void CommandLineEditor::Clear() {
    text_.clear();
    cursor_ = first_ = 1;
}

void CommandLineEditor::Restore(Saved saved) {
    text_ = std::move(saved.text);
    cursor_ = saved.cursor;
    first_ = saved.first;
}

bool CommandLineEditor::Type(uint8_t ch) {
    if (text_.size() >= kTypingLimit) return false;
    // The cursor is 1-based, so the character goes in at index cursor_ - 1, before what the cursor
    // is on.
    text_.insert(cursor_ - 1, 1, static_cast<char>(ch));
    ++cursor_;
    return true;
}

bool CommandLineEditor::Edit(uint8_t key) {
    std::string& line = text_;
    size_t& cur = cursor_;
    switch (key) {
        case key::kBackspace:
            if (cur > 1) {
                // Removes the character just left of the cursor, at index cur - 2.
                line.erase(cur - 2, 1);
                --cur;
            }
            break;
        // Skips separators back to a word, then the word, and also removes the one character
        // before it. For "ab cd" with the cursor at 6, i stops at 3 and from is 2, so " cd" goes,
        // leaving "ab" with the cursor at 3.
        case 127: {  // Ctrl-Backspace: the word before the cursor
            size_t i = cur - 1;
            while (i > 0 && !IsWordChar(line[i - 1])) --i;
            while (i > 0 && IsWordChar(line[i - 1])) --i;
            const size_t from = i > 0 ? i - 1 : 0;
            line.erase(from, cur - 1 - from);
            cur = std::max<size_t>(from + 1, 1);
            break;
        }
        case key::kLeft:
            if (cur > 1) --cur;
            // Reaching the first visible column scrolls the view back by ten, not below 1.
            if (cur <= first_ && first_ > 1) first_ = first_ > 10 ? first_ - 10 : 1;
            break;
        case key::kRight:
            if (cur <= line.size()) ++cur;
            break;
        case key::kDel:
            if (cur <= line.size()) line.erase(cur - 1, 1);
            break;
        case key::kCtrlLeft: {
            size_t i = cur - 1;
            while (i > 0 && !IsWordChar(line[i - 1])) --i;
            while (i > 0 && IsWordChar(line[i - 1])) --i;
            // For "ab cd" with the cursor at 6, i goes back to 3, so the cursor lands on 'c'.
            cur = i + 1;
            break;
        }
        case key::kCtrlRight: {
            size_t i = cur - 1;
            while (i < line.size() && IsWordChar(line[i])) ++i;
            while (i < line.size() && !IsWordChar(line[i])) ++i;
            // Skips the rest of the current word and the separators after it. For "ab cd" from 1,
            // the cursor lands at 4, on 'c'.
            cur = i + 1;
            break;
        }
        case key::kCtrlEnd: cur = line.size() + 1; break;
        case key::kCtrlHome: cur = 1; break;
        default:
            // Ctrl-letter codes are swallowed and still count as handled.
            if (key >= 1 && key <= 26) break;
            return Type(key);
    }
    return true;
}

CommandLineEditor::Shown CommandLineEditor::Layout(std::string prompt) {
    // However long the directory, the line keeps room to edit in.
    if (prompt.size() > kLineWidth - kMinEditWidth) {
        // Keeps the last 58 characters, the end nearest the current directory, and marks the cut.
        prompt = prompt.substr(prompt.size() - (kLineWidth - kMinEditWidth));
        prompt[0] = kScrolledLeft;
    }
    const size_t width = kLineWidth - prompt.size();  // at least kMinEditWidth
    const size_t len = text_.size();
    cursor_ = std::clamp<size_t>(cursor_, 1, len + 1);
    if (first_ < 1) first_ = 1;
    size_t& cur = cursor_;
    size_t& first = first_;
    // The smallest multiple of ten from which the cursor is within the width.
    auto tens = [&] {
        size_t f = 10;
        while (cur - f >= width) f += 10;
        return f;
    };
    bool marked = false;
    // The cursor is before the view, or the text has shrunk below it. For example, with width 70
    // and the cursor at 85, tens() tries 10 (75 is not under 70) and then 20 (65 is), so the view
    // starts at 20.
    if (cur < first || len < first) {
        if (cur < width) {
            first = 1;
        } else {
            first = tens();
            marked = true;
        }
    } else {
        if (cur - first > width) first = cur < width ? 1 : tens();
        // Any view not starting at 1 is marked, even when the cursor was already inside it.
        marked = first > 1;
    }
    std::string text = first <= len ? text_.substr(first - 1) : std::string();
    if (marked && !text.empty()) text[0] = kScrolledLeft;
    // At most width characters of text are shown, and then "»". The row is padded to 80 columns
    // afterwards.
    if (prompt.size() + text.size() > kLineWidth) {
        text.resize(width);
        text += kScrolledRight;
    }
    Shown shown;
    shown.row = prompt + text;
    shown.row.resize(VideoModel::kCols, ' ');
    // The cursor column is one past the prompt plus the cursor's offset in the view. With prompt
    // "C:\>" and first = cur = 1, the column is 5.
    shown.cursorCol = std::min(static_cast<int>(prompt.size() + (cur - first) + 1), VideoModel::kCols);
    return shown;
}

void AddToHistory(SessionRecord& session, const std::string& command) {
    // Commands are truncated to the slot length before the duplicate check, so two commands that
    // differ only past that length count as the same.
    const std::string text = command.substr(0, SessionRecord::kCommandLen);
    uint8_t& count = session.historyCount;
    if (count != 0 && session.history[count - 1] == text) return;
    if (count == SessionRecord::kHistorySlots) {
        // When the slots are full, the oldest entry at the front is rotated out and the new one is
        // written last.
        std::rotate(session.history.begin(), session.history.begin() + 1, session.history.end());
        session.history.back() = text;
        return;
    }
    session.history[count] = text;
    ++count;
}

// A recall position of 0 means none is in progress. Up starts at the newest entry and stops at the
// oldest, and Down only moves back toward the newest. With 3 entries: Up gives 3, Up gives 2, Down
// gives 3, and a further Down gives nullopt.
std::optional<std::string> RecallFromHistory(SessionRecord& session, bool next) {
    const uint8_t count = session.historyCount;
    uint8_t& at = session.historyRecall;
    if (count == 0) return std::nullopt;
    if (next) {
        if (at == 0 || at >= count) return std::nullopt;
        ++at;
    } else {
        at = at == 0 ? count : static_cast<uint8_t>(std::max(at - 1, 1));
    }
    return session.history[at - 1];
}

}  // namespace wyn
