/*
 * Turns a help source into numbered HelpTopic records and lays a topic's text out as rows of
 * styled cells. Parse splits the bytes into lines and starts a topic at each valid "@topic"
 * header. It appends the lines that follow to that topic as written, then trims blank lines at
 * each topic's ends and builds byNumber_, a sorted (number, position) index that Find
 * binary-searches. IndexOrder sorts the titled topics by lowercased title. LayoutHelpText runs
 * each line through LineCells to apply the inline markup, then wraps the cells to the given width.
 */
#include "kit/help_file.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/blank_text.h"

namespace wyn {

namespace {

// Accepts "\n", "\r" and "\r\n" as line ends, with "\r\n" counted once. A final terminator adds no
// empty last line, but an empty line between two terminators is kept: "a\r\n\nb" gives "a", "",
// "b". The views point into bytes.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            lines.push_back(bytes.substr(start, i - start));
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

// "@topic N Title": false when N is missing or out of range.
bool ParseTopicHeader(std::string_view rest, int& number, std::string& title) {
    // rest is what follows "@topic"; leading blanks are dropped before the digits are read.
    rest = TrimBlanks(rest);
    size_t i = 0;
    long n = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') {
        n = n * 10 + (rest[i] - '0');
        // Checking inside the loop stops a long digit run before n can overflow; "65536" fails on
        // its last digit.
        if (n > HelpFile::kMaxTopicNumber) return false;
        ++i;
    }
    // The digits must end at a blank or at the end of the text, so "12a" and a missing number are
    // both refused. An empty title ("@topic 7") is accepted.
    if (i == 0 || (i < rest.size() && rest[i] != ' ' && rest[i] != '\t')) return false;
    number = static_cast<int>(n);
    std::string_view t = TrimBlanks(rest.substr(i));
    // The title is cut to kMaxTitle bytes after trimming, then control bytes below 32 become
    // blanks.
    title = std::string(t.substr(0, HelpFile::kMaxTitle));
    for (char& c : title)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    return true;
}

// The line's bytes are lowercased before the comparison, so word must be lowercase. The word must
// end at a blank or at the line's end, so "@TOPIC 5" matches but "@topics" does not.
bool StartsWithWord(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != word[i]) return false;
    return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t';
}

// Applies the markup of one source line.
std::vector<HelpCell> LineCells(std::string_view line) {
    // The markup state is one level deep and starts plain on every line; open markup that is never
    // closed lasts to the line's end.
    std::vector<HelpCell> cells;
    uint8_t style = 0;
    int link = -1;
    bool inMarkup = false;
    // A tab pads with blanks up to the next multiple of 8 cells, always at least one: a tab after
    // 3 cells gives 5 blanks. Zero bytes become blanks.
    auto put = [&](uint8_t ch) {
        if (ch == '\t') {
            do cells.push_back(HelpCell{' ', style, link});
            while (cells.size() % 8 != 0);
            return;
        }
        if (ch == 0) ch = ' ';
        cells.push_back(HelpCell{ch, style, link});
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const auto ch = static_cast<uint8_t>(line[i]);
        if (ch == '{') {
            if (i + 1 < line.size() && line[i + 1] == '{') {
                put('{');
                ++i;
                continue;
            }
            if (!inMarkup && i + 1 < line.size()) {
                const char kind = line[i + 1];
                // "{1 " to "{3 " need the blank; i ends on it, and the loop's ++i skips it.
                if (kind >= '1' && kind <= '3' && i + 2 < line.size() && line[i + 2] == ' ') {
                    inMarkup = true;
                    style = static_cast<uint8_t>(kind - '0');
                    i += 2;
                    continue;
                }
                if (kind == '@') {
                    size_t j = i + 2;
                    long n = 0;
                    // The loop stops once n passes kMaxTopicNumber, so an oversized number fails
                    // the next test and the "{" is shown as text. For "{@110 see", link becomes
                    // 110 and i lands on the blank.
                    while (j < line.size() && line[j] >= '0' && line[j] <= '9' && n <= HelpFile::kMaxTopicNumber)
                        n = n * 10 + (line[j++] - '0');
                    if (j > i + 2 && j < line.size() && line[j] == ' ' && n <= HelpFile::kMaxTopicNumber) {
                        inMarkup = true;
                        link = static_cast<int>(n);
                        i = j;
                        continue;
                    }
                }
            }
            put(ch);  // not markup: shown as it is
            continue;
        }
        // A "}" outside markup is drawn as a character.
        if (ch == '}' && inMarkup) {
            inMarkup = false;
            style = 0;
            link = -1;
            continue;
        }
        put(ch);
    }
    return cells;
}

}  // namespace

bool HelpFile::Parse(std::string_view bytes) {
    // Old content is dropped first, so a failed parse leaves an empty HelpFile.
    topics_.clear();
    byNumber_.clear();
    if (bytes.size() > kMaxBytes) return false;
    // A repeated number leaves current null, so that topic's lines are skipped up to the next
    // header.
    std::set<int> seen;
    HelpTopic* current = nullptr;  // null while skipping (before the first topic, or a repeated number)
    for (std::string_view line : SplitLines(bytes)) {
        if (!line.empty() && line[0] == '@') {
            // "@@" keeps the line minus its first "@".
            if (line.size() > 1 && line[1] == '@') {
                if (current) current->lines.emplace_back(line.substr(1));
                continue;
            }
            if (StartsWithWord(line.substr(1), "topic")) {
                int number = 0;
                std::string title;
                // A malformed header ends the current topic, and the lines under it are skipped.
                current = nullptr;
                if (ParseTopicHeader(line.substr(6), number, title) && seen.insert(number).second) {
                    topics_.push_back(HelpTopic{number, std::move(title), {}});
                    // current is taken again after each push_back, because growing topics_ may
                    // move its elements.
                    current = &topics_.back();
                }
            }
            continue;  // any other directive is a comment
        }
        if (current) current->lines.emplace_back(line);
    }
    for (HelpTopic& t : topics_) {
        while (!t.lines.empty() && TrimBlanks(t.lines.back()).empty()) t.lines.pop_back();
        // A blank line under the header is only spacing in the source.
        size_t first = 0;
        while (first < t.lines.size() && TrimBlanks(t.lines[first]).empty()) ++first;
        t.lines.erase(t.lines.begin(), t.lines.begin() + static_cast<long>(first));
    }
    byNumber_.clear();
    // Numbers are unique through seen, so each number appears once in byNumber_.
    for (size_t i = 0; i < topics_.size(); ++i) byNumber_.emplace_back(topics_[i].number, i);
    std::sort(byNumber_.begin(), byNumber_.end());
    return !topics_.empty();
}

const HelpTopic* HelpFile::Find(int number) const {
    // Positions are never below 0, so the pair (number, 0) sorts no later than the entry for
    // number.
    auto it = std::lower_bound(byNumber_.begin(), byNumber_.end(), std::pair<int, size_t>(number, 0));
    if (it == byNumber_.end() || it->first != number) return nullptr;
    return &topics_[it->second];
}

std::vector<int> HelpFile::IndexOrder() const {
    struct Entry {
        std::string key;
        int number;
    };
    std::vector<Entry> titled;
    for (const HelpTopic& t : topics_) {
        if (t.title.empty()) continue;
        Entry e{t.title, t.number};
        // Lowercasing makes "copy" and "Copy" share a key, and then the number decides their
        // order.
        for (char& c : e.key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        titled.push_back(std::move(e));
    }
    std::sort(titled.begin(), titled.end(), [](const Entry& a, const Entry& b) {
        return a.key != b.key ? a.key < b.key : a.number < b.number;
    });
    std::vector<int> out;
    out.reserve(titled.size());
    for (const Entry& e : titled) out.push_back(e.number);
    return out;
}

std::vector<std::vector<HelpCell>> LayoutHelpText(const std::vector<std::string>& lines, int width) {
    std::vector<std::vector<HelpCell>> rows;
    // A width below 1 is treated as 1.
    if (width < 1) width = 1;
    const size_t w = static_cast<size_t>(width);
    for (const std::string& line : lines) {
        std::vector<HelpCell> cells = LineCells(line);
        while (!cells.empty() && cells.back().ch == ' ') cells.pop_back();
        size_t start = 0;
        do {
            size_t end = cells.size();
            size_t next = end;
            // Example at width 10 with "hello world again": the scan from cell 10 down finds the
            // blank at 5, giving "hello" and then "world" (break at 11) and "again". Cell start+w
            // exists here and may itself be the break, since the row before it is exactly w cells.
            if (end - start > w) {
                // Break at the last blank that fits; a word too long for a line is split.
                end = start + w;
                next = end;
                for (size_t k = start + w; k > start; --k) {
                    if (cells[k].ch == ' ') {
                        end = k;
                        next = k + 1;
                        break;
                    }
                }
                while (end > start && cells[end - 1].ch == ' ') --end;
            }
            rows.emplace_back(cells.begin() + static_cast<long>(start), cells.begin() + static_cast<long>(end));
            // Leading blanks are skipped only on continuation rows, so an original line's
            // indentation is kept.
            const bool wrapped = next < cells.size();
            start = next;
            // A continuation line starts at its first word.
            while (wrapped && start < cells.size() && cells[start].ch == ' ') ++start;
        } while (start < cells.size());
    }
    return rows;
}

}  // namespace wyn
