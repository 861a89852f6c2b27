// A child's output on the DOS screen: byte streams (cut into chunks anywhere)
// against the rows they leave, and WynFM keeping a typed command's output
// beneath the panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fm/fm_fixture.h"
#include "fm/shell/dos_screen_feed.h"
#include "fm/shell/window_painter.h"
#include "platform/video.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

struct FeedCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> rows;  // the 5 rows, trailing blanks dropped
    int cursorRow;                  // 0-based
};

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class DosScreenFeedTable : public ::testing::TestWithParam<FeedCase> {};

TEST_P(DosScreenFeedTable, LeavesTheRows) {
    const FeedCase& c = GetParam();
    // Rows 1 and 2 already hold text so the cases can show what scrolling pushes off.
    VideoModel v(5);
    v.WriteText(1, 1, "old row one", 0x07);
    v.WriteText(1, 2, "C:\\>cmd", 0x07);
    // The painter spans every column of all five rows in 0-based coordinates. The cursor starts at
    // column 0 of row 2, just below the prompt.
    WindowPainter painter(v, 0, 0, VideoModel::kCols - 1, 4, 0x07);
    painter.SetCursor(0, 2);
    DosScreenFeed feed(painter);
    for (const std::string& chunk : c.chunks) feed.Feed(chunk);
    // RowText counts rows from 1, hence r + 1.
    for (int r = 0; r < 5; ++r) EXPECT_EQ(Trimmed(v.RowText(r + 1)), c.rows[static_cast<size_t>(r)]) << "row " << r + 1;
    EXPECT_EQ(painter.Row(), c.cursorRow);
}

// 90 characters fill one 80-column row and wrap 10 onto the next.
const std::string k90(90, 'x');

// Splitting the input over several Feed calls checks that a half-read sequence survives until the
// next chunk. Four lines starting at row 2 scroll two rows, so "old row one" and the prompt leave
// the top. Output between switching to the alternate screen and back is dropped.
INSTANTIATE_TEST_SUITE_P(
    Streams, DosScreenFeedTable,
    ::testing::Values(
        FeedCase{"PlainLines", {"one\r\ntwo\r\n"}, {"old row one", "C:\\>cmd", "one", "two", ""}, 4},
        FeedCase{"LineFeedAloneKeepsTheColumn", {"ab\ncd"}, {"old row one", "C:\\>cmd", "ab", "  cd", ""}, 3},
        FeedCase{"CarriageReturnOverwrites", {"12345\rab"}, {"old row one", "C:\\>cmd", "ab345", "", ""}, 2},
        FeedCase{"BackspaceAndTab", {"abc\b\bZ\tT"}, {"old row one", "C:\\>cmd", "aZ      T", "", ""}, 2},
        FeedCase{"LongLinesWrap", {k90}, {"old row one", "C:\\>cmd", std::string(80, 'x'), "xxxxxxxxxx", ""}, 3},
        FeedCase{"ScrollingPastTheBottom",
                 {"1\r\n2\r\n3\r\n4\r\n"},
                 {"1", "2", "3", "4", ""},
                 4},
        FeedCase{"EscapeSequencesStripped",
                 {"\x1B[1;31mred\x1B[0m \x1B]0;title\x07ok\r\n"},
                 {"old row one", "C:\\>cmd", "red ok", "", ""},
                 3},
        FeedCase{"SequencesCutBetweenChunks",
                 {"a\x1B[3", "2mb\xE2\x94", "\x80" "c"},
                 {"old row one", "C:\\>cmd", "ab\xC4" "c", "", ""},
                 2},
        FeedCase{"AlternateScreenOutputIgnored",
                 {"before\r\n\x1B[?1049h\x1B[Hfull screen\r\nstuff", "\x1B[?1049l", "after\r\n"},
                 {"old row one", "C:\\>cmd", "before", "after", ""},
                 4},
        FeedCase{"OldAlternateScreenSwitchesCutAnywhere",
                 {"a\x1B[?4", "7hhidden\x1B[?47", "lb"},
                 {"old row one", "C:\\>cmd", "ab", "", ""},
                 2}),
    [](const ::testing::TestParamInfo<FeedCase>& p) { return std::string(p.param.name); });

// --- WynFM ---

TEST(DosScreenOutput, ATypedCommandsOutputStaysBeneathThePanels) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    const int rows = f.console.Video().Rows();
    // The panel window must end above the last two rows so the output and prompt fit below it.
    const int bottom = f.fm->WindowBottom();
    ASSERT_LT(bottom, rows - 1) << "room for the output below the panels";
    f.Type("echo hello-from-child");
    f.fm->DispatchKey(key::kEnter);

    // Below the panel window: the output's last line, then the prompt.
    EXPECT_EQ(Trimmed(f.Row(rows - 1)), "hello-from-child");
    EXPECT_EQ(Trimmed(f.Row(rows)), "c:\\>");
    EXPECT_EQ(f.console.Video().CursorRow(), rows);

    // The panels off: the whole DOS screen, the command as typed above its output.
    f.fm->ExecuteCommand(40);
    ASSERT_EQ(f.fm->Session().panelsShown, 0);
    EXPECT_EQ(Trimmed(f.Row(rows - 2)), "c:\\>echo hello-from-child");
    EXPECT_EQ(Trimmed(f.Row(rows - 1)), "hello-from-child");
    f.fm->ExecuteCommand(40);
    EXPECT_EQ(f.fm->Session().panelsShown, 1);
    EXPECT_EQ(Trimmed(f.Row(rows - 1)), "hello-from-child");
}

TEST(DosScreenOutput, OutputWithoutALastNewLineStillGetsThePromptOnTheNextRow) {
    FmFixture f;
    ASSERT_FALSE(f.fm->Start({}).has_value());
    const int rows = f.console.Video().Rows();
    // The output ends without a newline, yet the prompt still lands on its own row below "two".
    f.Type("printf 'one\\ntwo'");
    f.fm->DispatchKey(key::kEnter);
    f.fm->ExecuteCommand(40);
    EXPECT_EQ(Trimmed(f.Row(rows - 2)), "one");
    EXPECT_EQ(Trimmed(f.Row(rows - 1)), "two");
    EXPECT_EQ(Trimmed(f.Row(rows)), "c:\\>");
}

}  // namespace
}  // namespace wyn
