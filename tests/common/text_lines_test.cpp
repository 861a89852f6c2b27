// Side texts read line by line: endings split between reads, the two Ctrl-Z
// rules, the line cap, and a reader that stops when asked.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_lines.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_faults.h"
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

TEST(ReadTextLines, EachWayOfEndingIsToldApart) {
    test::TempDir tmp;
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
    tmp.WriteFile("t.txt", text);
    // The lines come in reads of kTextLinesReadSize bytes; all of them fill more than one.
    ASSERT_GT(text.size(), kTextLinesReadSize);

    struct Case {
        const char* what;
        const char* path;
        size_t sinkTakes;    // lines the sink takes before it ends the reading
        int readsAllowed;    // stop() says so before this read (0: never)
        int failingRead;     // this read fails with EIO (0: none)
        DosCode code;
        bool stopped;
        bool someButNotAll;  // lines came, though not all of them
    } cases[] = {
        {"read through", "C:\\T.TXT", SIZE_MAX, 0, 0, kDosOk, false, false},
        {"the sink ends it", "C:\\T.TXT", 3, 0, 0, kDosOk, false, true},
        {"the user stops it", "C:\\T.TXT", SIZE_MAX, 2, 0, kDosOk, true, true},
        {"a read fails", "C:\\T.TXT", SIZE_MAX, 0, 2, kDosNotReady, false, true},
        {"no such file", "C:\\NONE.TXT", SIZE_MAX, 0, 0, kDosFileNotFound, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dos dos({{'C', tmp.path()}}, tmp.path());
        if (c.failingRead) dos.Faults().FailNth(DosCall::Read, c.failingRead, EIO);
        size_t count = 0;
        int asked = 0;
        const TextLinesResult r = ReadTextLines(
            dos, c.path, CtrlZ::MarkAtEnd, [&](std::string_view) { return ++count < c.sinkTakes; },
            [&] { return c.readsAllowed != 0 && ++asked >= c.readsAllowed; });
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(r.Complete(), c.code == kDosOk && !c.stopped);
        if (c.someButNotAll) {
            EXPECT_GT(count, 0u);
            EXPECT_LT(count, 20000u);
        } else if (c.code == kDosOk) {
            EXPECT_EQ(count, 20000u);
        }
    }
}

}  // namespace
}  // namespace wyn
