/*
 * Tests the help system at three levels: HelpFile parsing of "@topic" sections, LayoutHelpText
 * turning brace markup into styled, linked and wrapped cells, and the Help viewer drawing topics
 * and a title index on a KitHost screen. Viewer tests queue keys first and then call ShowTopic,
 * PickTopic or a similar method, which reads those keys. CaptureWhenIdle records the screen once
 * the queued keys run out and then answers Esc, so the call returns. Opening goes through
 * HelpSearchPaths and a ReadWholeFile callback, so only the shipped data test reads real files.
 */
#include "kit/help.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "kit/cp437.h"
#include "kit/window.h"
#include "support/kit_host.h"
#include "support/test_paths.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::KitHost;
namespace k = key;

// Flattens a laid-out row back to text by narrowing each cell's character, so wrapping can be
// checked as plain strings.
std::string RowCells(const std::vector<HelpCell>& row) {
    std::string s;
    for (const HelpCell& c : row) s += static_cast<char>(c.ch);
    return s;
}

TEST(HelpFile, ParsesTopicsTitlesAndEscapes) {
    HelpFile f;
    // The "@topic" header is matched without regard to case. "@@" unescapes to "@", "@rem" lines
    // are dropped, and the blank lines around topic 1's text do not reach its lines.
    ASSERT_TRUE(f.Parse("preamble is ignored\r\n"
                        "@topic 1 General help\r\n"
                        "\r\n"
                        "First line.\r\n"
                        "@@\\!.# is a template\r\n"
                        "@rem a comment\r\n"
                        "\r\n"
                        "@topic 90 Speed search\n"
                        "Type letters.\n"
                        "@topic 90 Duplicate\n"
                        "ignored\n"
                        "@topic 70000 Too big\n"
                        "ignored too\n"
                        "@topic x Not a number\n"
                        "@TOPIC 7\n"
                        "untitled"));
    // Only 1, 90 and 7 survive: the second 90 keeps the first one, 70000 is out of range and "x"
    // is not a number. Lines after a rejected header are not appended to the previous topic.
    ASSERT_EQ(f.Topics().size(), 3u);
    const HelpTopic* t1 = f.Find(1);
    ASSERT_NE(t1, nullptr);
    EXPECT_EQ(t1->title, "General help");
    EXPECT_EQ(t1->lines, (std::vector<std::string>{"First line.", "@\\!.# is a template"}));
    EXPECT_EQ(f.Find(90)->title, "Speed search");
    EXPECT_EQ(f.Find(90)->lines, std::vector<std::string>{"Type letters."});
    EXPECT_EQ(f.Find(7)->title, "");
    EXPECT_EQ(f.Find(70000), nullptr);
    // Untitled topics stay out of the index, which is ordered by title.
    EXPECT_EQ(f.IndexOrder(), (std::vector<int>{1, 90}));

    // A failed Parse leaves the file empty rather than keeping the earlier topics.
    EXPECT_FALSE(f.Parse("no topics at all\n"));
    EXPECT_TRUE(f.Empty());
    // One topic line plus kMaxBytes filler is over the limit, so the whole text is refused.
    EXPECT_FALSE(f.Parse("@topic 1 x\n" + std::string(HelpFile::kMaxBytes, 'a')));
}

TEST(HelpFile, MarkupAndWrapping) {
    // At width 20, "Press F5 to copy;" is 17 cells and adding " see" would make 21, so "see"
    // starts row 1. "{{" is a literal brace, a tab becomes eight spaces, and "{9" and "{@x" are
    // not valid markup, so they stay as typed.
    const auto rows = LayoutHelpText({"Press {2 F5} to copy; see {@500 Copying files} and {{braces}.", "",
                                      "\tTabbed", "{9 not markup} {@x nor this}"},
                                     20);
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(RowCells(rows[0]), "Press F5 to copy;");
    EXPECT_EQ(RowCells(rows[1]), "see Copying files");
    EXPECT_EQ(RowCells(rows[2]), "and {braces}.");
    EXPECT_EQ(RowCells(rows[3]), "");
    EXPECT_EQ(RowCells(rows[4]), "        Tabbed");
    EXPECT_EQ(RowCells(rows[5]), "{9 not markup} {@x");
    EXPECT_EQ(RowCells(rows[6]), "nor this}");
    // Index 6 is the 'F' of "F5", which carries style 2. Index 8 is the following space, which is
    // back to style 0.
    EXPECT_EQ(rows[0][6].style, 2);
    EXPECT_EQ(rows[0][8].style, 0);
    // The link covers only the rendered title "Copying files": index 4 is its first letter and
    // index 16 its last, while the space before it has no link (-1).
    EXPECT_EQ(rows[1][3].link, -1);
    EXPECT_EQ(rows[1][4].link, 500);
    EXPECT_EQ(rows[1][16].link, 500);

    // A word longer than the width is split rather than lost.
    const auto split = LayoutHelpText({"abcdefghijkl"}, 5);
    // Twelve letters at width 5 give "abcde", "fghij" and "kl".
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(RowCells(split[2]), "kl");
}

TEST(HelpFile, SearchOrderIsCurrentThenProgramThenPath) {
    // Current directory first, then program directory, then each PATH entry. Spaces around entries
    // are trimmed, empty entries are skipped, and a trailing backslash is not doubled. "c:\wyn"
    // repeats the program directory in another case and is dropped. A bare drive "C:" is joined
    // with no backslash.
    EXPECT_EQ(HelpSearchPaths("WYNFM.HLP", "C:\\WORK", "C:\\WYN\\", "C:\\DOS; D:\\TOOLS\\;;c:\\wyn;C:"),
              (std::vector<std::string>{"C:\\WORK\\WYNFM.HLP", "C:\\WYN\\WYNFM.HLP", "C:\\DOS\\WYNFM.HLP",
                                        "D:\\TOOLS\\WYNFM.HLP", "C:WYNFM.HLP"}));
}

// Three topics and thirty "Entry" topics that sort before them by title.
std::string IndexText() {
    // Topic 1 has one cross-reference to topic 2 and one emphasis span. Topic 3 is 40 lines long,
    // more than one window of text.
    std::string text = "@topic 1 General\nWelcome. See {@2 the second topic}.\n{1 Warning} text.\n";
    text += "@topic 2 Second\nSecond topic text.\n";
    text += "@topic 3 Long\n";
    for (int i = 1; i <= 40; ++i) text += "Line " + std::to_string(i) + "\n";
    // Topics 100 to 390 are titled "Entry 10" to "Entry 39". 'E' sorts before 'G', 'L' and 'S', so
    // they fill the start of the index.
    for (int i = 10; i < 40; ++i) text += "@topic " + std::to_string(i * 10) + " Entry " + std::to_string(i) + "\nx\n";
    return text;
}

class HelpTest : public ::testing::Test {
protected:
    KitHost h;
    VideoModel& v = h.Video();
    Help help{h.input};

    // Every fixture test starts with IndexText loaded. Tests that need other key sequences or
    // other text build their own KitHost and Help.
    void SetUp() override { ASSERT_TRUE(help.OpenFromText(IndexText())); }
    // The row text inside the help window (inner left 11, one blank margin).
    std::string Seen(int row) const { return h.rowsSeen.at(static_cast<size_t>(row - 1)).substr(11, 57); }
};

TEST_F(HelpTest, ShowsATopicInItsWindowAndColoursThenRestores) {
    // Fills the screen with a pattern and snapshots it. The equal snapshot after ShowTopic proves
    // the window and its shadow are fully undone on exit.
    h.FillPattern();
    const auto before = h.Snapshot();
    h.CaptureWhenIdle();
    EXPECT_TRUE(help.ShowTopic(1));
    EXPECT_EQ(h.Snapshot(), before);
    EXPECT_EQ(h.SeenAt(10, 4).ch, glyph::kDoubleTopLeft);
    EXPECT_EQ(h.SeenAt(70, 21).ch, glyph::kDoubleBottomRight);
    EXPECT_EQ(h.SeenAt(10, 4).attr, 0x30);
    EXPECT_EQ(h.rowsSeen[3].substr(11, 11), Cp437("╡ General ╞"));
    EXPECT_EQ(Seen(5).substr(0, 35), "Welcome. See the second topic.     ");
    EXPECT_EQ(h.SeenAt(12, 5).attr, 0x30) << "text";
    // The first cross-reference in the topic is selected on entry and drawn as 0x1F instead of the
    // 0x30 text colour.
    EXPECT_EQ(h.SeenAt(26, 5).attr, 0x1F) << "the first cross-reference starts selected";
    EXPECT_EQ(h.SeenAt(12, 6).attr, 0x4E) << "emphasis 1";
    EXPECT_EQ(h.SeenAt(72, 10).attr, kShadowAttr);
    EXPECT_EQ(help.LastTopic(), 1);
}

TEST_F(HelpTest, ScrollsWithArrowsAndPages) {
    h.Keys({k::kPgDn, k::kDown, k::kUp, k::kDown});
    h.CaptureWhenIdle();
    help.ShowTopic(3);
    // 16 text rows; PgDn moves 15, Down, Up, Down: line 17 on top.
    EXPECT_EQ(Seen(5).substr(0, 8), "Line 17 ");
    // The arrows in the right frame column mark more text above the top row and below the bottom
    // row.
    EXPECT_EQ(h.SeenAt(70, 5).ch, glyph::kArrowUp);
    EXPECT_EQ(h.SeenAt(70, 20).ch, glyph::kArrowDown);

    KitHost host;
    Help other(host.input);
    other.OpenFromText("@topic 3 Long\n" + [] {
        std::string s;
        for (int i = 1; i <= 40; ++i) s += "Line " + std::to_string(i) + "\n";
        return s;
    }());
    host.Keys({k::kEnd, k::kDown, k::kPgDn});
    host.CaptureWhenIdle();
    other.ShowTopic(3);
    EXPECT_EQ(host.rowsSeen.at(19).substr(11, 8), "Line 40 ") << "End shows the last line at the bottom, no further";
}

TEST_F(HelpTest, CrossReferencesAndGoingBack) {
    // Enter follows the selected link. Here that is the only one, to topic 2, and LastTopic
    // reports the topic on screen when the capture ended it.
    h.Keys({k::kEnter});
    h.CaptureWhenIdle();
    help.ShowTopic(1);
    EXPECT_EQ(Seen(5).substr(0, 18), "Second topic text.");
    EXPECT_EQ(help.LastTopic(), 2);

    KitHost host;
    Help other(host.input);
    other.OpenFromText("@topic 1 A\n{@2 to B}\n@topic 2 B\nB text\n");
    // Backspace returns from topic 2 to topic 1, so topic 1's link text is on screen again.
    host.Keys({k::kEnter, k::kBackspace});
    host.CaptureWhenIdle();
    other.ShowTopic(1);
    EXPECT_EQ(host.rowsSeen.at(4).substr(11, 4), "to B");
    EXPECT_EQ(other.LastTopic(), 1);
}

TEST_F(HelpTest, IndexInTwoColumnsPicksATopic) {
    h.Keys({k::kDown, k::kRight});
    h.CaptureWhenIdle();
    // Down then Right moves from "Entry 10" to the 16th title, "Entry 25", on the second row of
    // the second column.
    EXPECT_EQ(help.PickTopic(), std::nullopt) << "the idle capture answers Esc";
    // Rows 6..19 inside a window from row 5 to row 20 (25 - 5): 14 per column.
    const std::string& first = h.rowsSeen.at(5);
    EXPECT_EQ(first.substr(9, 11), Cp437("║ Entry 10 "));
    EXPECT_EQ(first.substr(39, 10), " Entry 24 ") << "the second column starts with the 15th title";
    EXPECT_EQ(h.rowsSeen.at(18).substr(10, 9), " Entry 23");
    EXPECT_EQ(h.SeenAt(41, 7).attr, 0x1F) << "the bar on the 16th title";
    EXPECT_EQ(h.SeenAt(12, 6).attr, 0x30);
    EXPECT_EQ(h.SeenAt(12, 5).ch, glyph::kTeeLeftDouble);

    // Each case uses a fresh host, so its keys start from the first title with nothing else
    // queued.
    struct Case {
        std::vector<uint8_t> keys;
        int topic;
    } cases[] = {
        {{k::kEnter}, 100},         // "Entry 10" comes first by title
        {{k::kDown, k::kEnter}, 110},
        {{k::kRight, k::kEnter}, 240},
        {{k::kEnd, k::kEnter}, 2},  // "Second" sorts last
        {{'l', k::kEnter}, 3},      // a letter jumps to the next title starting with it
        {{'g', k::kEnter}, 1},
    };
    for (const Case& c : cases) {
        KitHost host;
        Help other(host.input);
        ASSERT_TRUE(other.OpenFromText(IndexText()));
        for (uint8_t key : c.keys) host.Key(key);
        EXPECT_EQ(other.PickTopic(), c.topic);
    }
}

TEST_F(HelpTest, F1InTheTopicOpensTheIndex) {
    // F1 inside a topic opens the index. Home and Enter pick its first title, "Entry 10", so topic
    // 100 (text "x") is shown.
    h.Keys({k::kF1, k::kHome, k::kEnter});
    h.CaptureWhenIdle();
    help.ShowTopic(2);
    EXPECT_EQ(help.LastTopic(), 100);
    EXPECT_EQ(Seen(5).substr(0, 2), "x ");
}

TEST_F(HelpTest, PreviousTopicReportsWhetherThereWasOne) {
    h.Keys({k::kEsc});
    // With no topic shown yet, ShowPrevious returns false and leaves the queued Esc unread.
    // ShowTopic(2) then reads that Esc to close.
    EXPECT_FALSE(help.ShowPrevious());
    EXPECT_EQ(h.console.PendingInput(), 1u) << "nothing shown, no key read";
    EXPECT_TRUE(help.ShowTopic(2));
    h.Keys({k::kEsc});
    EXPECT_TRUE(help.ShowPrevious());
    EXPECT_EQ(help.LastTopic(), 2);
}

TEST_F(HelpTest, ShowIndexRepeatedlyUntilEsc) {
    // Pick, close the topic, pick again, close, then Esc in the index.
    h.Keys({k::kEnter, k::kEsc, k::kEnd, k::kEnter, k::kEsc, k::kEsc});
    help.ShowIndexRepeatedly();
    EXPECT_EQ(help.LastTopic(), 2);
    EXPECT_EQ(h.console.PendingInput(), 0u);
}

TEST_F(HelpTest, AMissingTopicSaysSo) {
    h.CaptureWhenIdle();
    // An unknown number shows a message, reports false and sets LastTopic to -1.
    EXPECT_FALSE(help.ShowTopic(4242));
    EXPECT_NE(h.rowsSeen.at(5).find("Help topic 4242 is not available."), std::string::npos);
    EXPECT_EQ(help.LastTopic(), -1);
}

TEST(Help, OpenSearchesInOrderAndAMissingFileIsSilent) {
    KitHost h;
    Help help(h.input);
    std::vector<std::string> asked;
    std::map<std::string, std::string> files = {{"C:\\WYN\\WYNFM.HLP", "@topic 1 General\nfrom program dir\n"},
                                                {"C:\\DOS\\WYNFM.HLP", "@topic 1 General\nfrom path\n"},
                                                {"C:\\WORK\\WYNFM.HLP", "not a help file"}};
    // Records each path asked for and returns the text only for paths in the map, standing in for
    // reading from disk.
    const ReadWholeFile read = [&](const std::string& p) -> std::optional<std::string> {
        asked.push_back(p);
        auto it = files.find(p);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    const auto paths = HelpSearchPaths("WYNFM.HLP", "C:\\WORK", "C:\\WYN", "C:\\DOS");
    // The C:\WORK file is found but does not parse, so the search goes on and stops at the program
    // directory, before the PATH copy.
    ASSERT_TRUE(help.Open(paths, read));
    EXPECT_EQ(help.Path(), "C:\\WYN\\WYNFM.HLP");
    EXPECT_EQ(help.File().Find(1)->lines.at(0), "from program dir");

    files.clear();
    Help none(h.input);
    h.FillPattern();
    const auto before = h.Snapshot();
    // With no file found, every show method returns false without drawing or beeping, so the
    // screen stays as filled.
    EXPECT_FALSE(none.Open(paths, read));
    EXPECT_FALSE(none.ShowTopic(1));
    EXPECT_FALSE(none.ShowIndex());
    EXPECT_FALSE(none.ShowPrevious());
    none.ShowIndexRepeatedly();
    EXPECT_EQ(h.Snapshot(), before);
    EXPECT_EQ(h.console.Beeps().size(), 0u);
}

// The shipped help files parse, and every topic the programs ask for has a page.
TEST(HelpData, ShippedFilesCoverEveryTopicTheProgramsUse) {
    struct Case {
        const char* file;
        std::vector<int> topics;
    } cases[] = {
        {"WYNFM.HLP", {1, 90, 100, 101, 107, 110, 120, 190, 203, 210, 400, 410, 420, 430, 500, 510, 520, 530, 600,
                       605, 750, 760}},
        {"SETUPWYN.HLP", {1}},
    };
    for (const Case& c : cases) {
        // Opened in binary mode so the file's line endings reach Parse as they are.
        std::ifstream in(wyn::TestSourceDir() + "/data/" + c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        std::stringstream ss;
        ss << in.rdbuf();
        HelpFile f;
        ASSERT_TRUE(f.Parse(ss.str())) << c.file;
        for (int t : c.topics) {
            const HelpTopic* topic = f.Find(t);
            ASSERT_NE(topic, nullptr) << c.file << " topic " << t;
            EXPECT_FALSE(topic->title.empty()) << c.file << " topic " << t;
            // Each topic a program asks for must have a title and at least three lines of text.
            EXPECT_GE(topic->lines.size(), 3u) << c.file << " topic " << t;
        }
        // Every cross-reference leads somewhere, and the text is plain ASCII.
        for (const HelpTopic& t : f.Topics()) {
            // Laid out at 57, the same text width as the viewer window, so every link cell is
            // checked as it would be displayed.
            for (const auto& row : LayoutHelpText(t.lines, 57))
                for (const HelpCell& cell : row) {
                    if (cell.link >= 0) {
                        EXPECT_NE(f.Find(cell.link), nullptr) << c.file << " topic " << t.number;
                    }
                    EXPECT_LT(cell.ch, 128) << c.file << " topic " << t.number;
                }
        }
    }
}

}  // namespace
}  // namespace wyn
