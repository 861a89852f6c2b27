// Side texts read line by line: endings split between reads, the two Ctrl-Z
// rules, the line cap, and a reader that stops when asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_lines.h"
#include "platform/dos/dos.h"
#include "support/temp_dir.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using Lines = std::vector<std::string>;

// The lines of the bytes fed in pieces of the given size.
Lines Split(const std::string& bytes, CtrlZ rule, size_t piece, size_t maxLine = 255) {
    Lines out;
    TextLineSplitter splitter(rule, maxLine);
    const LineSink sink = [&](std::string_view l) {
        out.emplace_back(l);
        return true;
    };
    bool more = true;
    for (size_t i = 0; i < bytes.size() && more; i += piece) more = splitter.Feed(std::string_view(bytes).substr(i, piece), sink);
    if (more) splitter.Finish(sink);
    return out;
}

TEST(TextLineSplitter, LinesAreTheSameWhereverTheReadsEnd) {
    struct Case {
        const char* what;
        std::string bytes;
        CtrlZ rule;
        Lines lines;
    };
    const std::string z(1, '\x1A');
    const Case cases[] = {
        {"all three endings", "a\r\nb\nc\rd", CtrlZ::MarkAtEnd, {"a", "b", "c", "d"}},
        {"empty lines stay", "a\r\n\r\n\nb\r\n", CtrlZ::MarkAtEnd, {"a", "", "", "b"}},
        {"mark at the very end", "a\r\n" + z, CtrlZ::MarkAtEnd, {"a"}},
        {"mark ending the last line", "a\r\nb" + z, CtrlZ::MarkAtEnd, {"a", "b"}},
        {"Ctrl-Z inside is text", "a" + z + "b\r\n", CtrlZ::MarkAtEnd, {"a" + z + "b"}},
        {"Ctrl-Z ends the text", "a\r\nb" + z + "c\r\nd\r\n", CtrlZ::EndsText, {"a", "b"}},
        {"nothing", "", CtrlZ::MarkAtEnd, {}},
    };
    for (const Case& c : cases)
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{1000}})
            EXPECT_EQ(Split(c.bytes, c.rule, piece), c.lines) << c.what << ", pieces of " << piece;
}

TEST(TextLineSplitter, ALongLineKeepsItsStartAndTheNextLineIsFound) {
    const std::string bytes = std::string(100000, 'x') + "\r\nnext\r\n";
    const Lines lines = Split(bytes, CtrlZ::MarkAtEnd, 4096, 255);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    EXPECT_EQ(lines[1], "next");
}

TEST(ReadTextLines, TheSinkOrTheUserEndsTheReading) {
    test::TempDir tmp;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
    tmp.WriteFile("t.txt", text);
    Dos dos({{'C', tmp.path()}}, tmp.path());

    Lines seen;
    EXPECT_EQ(ReadTextLines(dos, "C:\\T.TXT", CtrlZ::MarkAtEnd,
                            [&](std::string_view l) {
                                seen.emplace_back(l);
                                return seen.size() < 3;
                            }),
              kDosOk);
    EXPECT_EQ(seen, (Lines{"line 0", "line 1", "line 2"}));

    // Stopped after the first read: some lines came, not all of them.
    int asked = 0;
    size_t count = 0;
    EXPECT_EQ(ReadTextLines(dos, "C:\\T.TXT", CtrlZ::MarkAtEnd, [&](std::string_view) { return ++count > 0; },
                            [&] { return ++asked > 1; }),
              kTextLinesStopped);
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 20000u);

    EXPECT_EQ(ReadTextLines(dos, "C:\\NONE.TXT", CtrlZ::MarkAtEnd, [](std::string_view) { return true; }),
              kDosFileNotFound);
}

}  // namespace
}  // namespace wyn
