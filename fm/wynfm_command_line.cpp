// The DOS prompt and command line under the panels, and the command history.
#include <algorithm>

#include "platform/proc/command_translate.h"
#include "platform/ascii_case.h"
#include "fm/wynfm.h"
#include "platform/dos/dos.h"

namespace wyn {

namespace {
constexpr size_t kTypingLimit = 127;
// The fewest columns the command line keeps beside the prompt.
constexpr size_t kMinEditWidth = 20;
constexpr char kScrolledLeft = '\xAE', kScrolledRight = '\xAF';  // "«" and "»"

bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string WynFm::PromptText() {
    std::string format = host_.env.Get("PROMPT").value_or("");
    if (format.empty()) format = "$p$g";
    const std::string cwd = dos_.CurrentDir();
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '$') {
            out += format[i];
            continue;
        }
        if (++i >= format.size()) break;
        switch (format[i]) {
            case 'P': out += cwd; break;
            case 'p': out += AsciiLower(cwd); break;
            case 'G':
            case 'g': out += '>'; break;
            case 'E':
            case 'e': out += '\x1B'; break;
            default: break;
        }
    }
    if (out.empty()) out = std::string(1, static_cast<char>(dos_.CurrentDrive()));
    return out;
}

void WynFm::DrawPrompt() {
    VideoModel& v = host_.console.Video();
    std::string prompt = PromptText();
    // However long the directory, the line keeps room to edit in: a prompt
    // that would leave less shows only its end, marked like a scrolled line.
    if (prompt.size() > 78 - kMinEditWidth) {
        prompt = prompt.substr(prompt.size() - (78 - kMinEditWidth));
        prompt[0] = kScrolledLeft;
    }
    if ((session_.panelsShown && bottom_ >= dosRow_) || dosRow_ > v.Rows()) dosRow_ = std::min(bottom_ + 1, v.Rows());
    if (dosRow_ < 1) dosRow_ = v.Rows();
    const size_t width = 78 - prompt.size();  // at least kMinEditWidth
    const size_t len = commandLine_.size();
    commandCursor_ = std::clamp<size_t>(commandCursor_, 1, len + 1);
    if (commandFirst_ < 1) commandFirst_ = 1;
    size_t& cur = commandCursor_;
    size_t& first = commandFirst_;
    // The smallest multiple of ten from which the cursor is within the width.
    auto tens = [&] {
        size_t f = 10;
        while (cur - f >= width) f += 10;
        return f;
    };
    bool marked = false;
    if (cur < first || len < first) {
        if (cur < width) {
            first = 1;
        } else {
            first = tens();
            marked = true;
        }
    } else {
        if (cur - first > width) first = cur < width ? 1 : tens();
        marked = first > 1;
    }
    std::string text = first <= len ? commandLine_.substr(first - 1) : std::string();
    if (marked && !text.empty()) text[0] = kScrolledLeft;
    if (prompt.size() + text.size() > 78) {
        text.resize(width);
        text += kScrolledRight;
    }
    std::string row = prompt + text;
    row.resize(VideoModel::kCols, ' ');
    v.WriteText(1, dosRow_, row, 0x07);
    const int col = static_cast<int>(prompt.size() + (cur - first) + 1);
    v.SetCursor(std::min(col, VideoModel::kCols), dosRow_);
    v.SetCursorVisible(true);
}

void WynFm::ClearCommandLine() {
    commandLine_.clear();
    commandCursor_ = 1;
    commandFirst_ = 1;
    DrawPrompt();
}

void WynFm::EditCommandLine(uint8_t key, char32_t typed) {
    std::string& line = commandLine_;
    size_t& cur = commandCursor_;
    if (typed >= 0x80) {
        // The line is CP437 ("═" would be Right's code); a character the code page
        // lacks came as '?', which is a wildcard here, and is refused instead.
        if (key == '?') return input_.RefuseKey();
        TypeIntoCommandLine(key);
        return DrawPrompt();
    }
    switch (key) {
        case key::kBackspace:
            if (cur > 1) {
                line.erase(cur - 2, 1);
                --cur;
            }
            break;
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
            if (cur <= commandFirst_ && commandFirst_ > 1) commandFirst_ = commandFirst_ > 10 ? commandFirst_ - 10 : 1;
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
            cur = i + 1;
            break;
        }
        case key::kCtrlRight: {
            size_t i = cur - 1;
            while (i < line.size() && IsWordChar(line[i])) ++i;
            while (i < line.size() && !IsWordChar(line[i])) ++i;
            cur = i + 1;
            break;
        }
        case key::kCtrlEnd: cur = line.size() + 1; break;
        case key::kCtrlHome: cur = 1; break;
        default:
            if (key >= 1 && key <= 26) break;
            TypeIntoCommandLine(key);
            break;
    }
    DrawPrompt();
}

void WynFm::TypeIntoCommandLine(uint8_t ch) {
    if (commandLine_.size() >= kTypingLimit) {
        host_.console.Beep(800, 150);
        host_.console.Beep(600, 100);
        return;
    }
    commandLine_.insert(commandCursor_ - 1, 1, static_cast<char>(ch));
    ++commandCursor_;
}

void WynFm::InsertCurrentName() {
    const Panel& a = panels_[0];
    if (!session_.panelsShown || !a.IsListMode() || !a.Current()) return;
    // A name the shell would read as syntax goes in quoted, so it stays a name even
    // where no file of that name is found to translate.
    const std::string& name = a.Current()->name;
    const std::string typed = HoldsShellSyntax(name) ? ShellQuote(name) : name;
    for (char c : typed) EditCommandLine(static_cast<uint8_t>(c));
    EditCommandLine(' ');
}

void WynFm::AddToHistory(const std::string& command) {
    const std::string text = command.substr(0, SessionRecord::kCommandLen);
    uint8_t& count = session_.historyCount;
    if (count != 0 && session_.history[count - 1] == text) return;
    if (count == SessionRecord::kHistorySlots) {
        std::rotate(session_.history.begin(), session_.history.begin() + 1, session_.history.end());
        session_.history.back() = text;
        return;
    }
    session_.history[count] = text;
    ++count;
}

void WynFm::RecallHistory(bool next) {
    uint8_t& count = session_.historyCount;
    uint8_t& at = session_.historyRecall;
    if (count == 0) return;
    if (next) {
        if (at == 0 || at >= count) return;
        ++at;
    } else {
        at = at == 0 ? count : static_cast<uint8_t>(std::max(at - 1, 1));
    }
    commandLine_ = session_.history[at - 1];
    commandCursor_ = commandLine_.size() + 1;
    commandFirst_ = 1;
    DrawPrompt();
}

}  // namespace wyn
