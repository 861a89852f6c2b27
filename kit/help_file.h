// The help file: a plain CP437 text file of numbered topics.
//
//   @topic 500 Copying files        starts topic 500, titled "Copying files"
//   text lines ...                  the topic's text, wrapped to the window
//   @@text                          a text line that starts with "@"
//   @rem anything                   a comment (any other "@word" line is one too)
//
// Inside the text: {1 text}, {2 text} and {3 text} show text in the three
// emphasis colours, {@110 text} is a cross-reference to topic 110, and "{{"
// is a literal "{". Lines before the first @topic are ignored. A topic with an
// empty title is left out of the index. When a number appears twice the first
// topic wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wyn {

struct HelpTopic {
    int number = 0;
    std::string title;
    std::vector<std::string> lines;  // as written, markup included
};

// One cell of laid-out topic text.
struct HelpCell {
    uint8_t ch = ' ';
    uint8_t style = 0;  // 0 plain, 1..3 emphasis
    int link = -1;      // topic number of a cross-reference, or -1
};

class HelpFile {
public:
    // Limits for a file read from outside; anything beyond them is not a help file we show.
    static constexpr size_t kMaxBytes = 1 << 20;
    static constexpr int kMaxTopicNumber = 65535;
    static constexpr size_t kMaxTitle = 60;

    // Parses the bytes. False (and nothing kept) for a file that is too large or
    // has no topic at all.
    bool Parse(std::string_view bytes);
    bool Empty() const { return topics_.empty(); }
    const std::vector<HelpTopic>& Topics() const { return topics_; }
    const HelpTopic* Find(int number) const;
    // Topic numbers of the titled topics, ordered by title (case ignored), then number.
    std::vector<int> IndexOrder() const;

private:
    std::vector<HelpTopic> topics_;
    std::vector<std::pair<int, size_t>> byNumber_;  // (topic number, position), sorted
};

// Lays out a topic for a text area width cells wide: markup applied, long lines
// wrapped at blanks (a word longer than the width is split), tabs expanded.
std::vector<std::vector<HelpCell>> LayoutHelpText(const std::vector<std::string>& lines, int width);

}  // namespace wyn
