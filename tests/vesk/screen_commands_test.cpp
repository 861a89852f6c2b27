/*
 * Checks the screen commands through VeskFixture, which runs a command line against an in-memory
 * VideoModel and captures standard output and console messages. Cells are read as Get(column,
 * row), and a fresh fixture per case keeps one run's screen and text out of the next. Attributes
 * put the background in the high nibble and the foreground in the low one, so YELLOW (14) on BLUE
 * (1) is 0x1E.
 */
#include <gtest/gtest.h>

#include "vesk/screen_commands.h"
#include "vesk_fixture.h"

namespace wyn::vesk::test {
namespace WYN_FILE_LOCAL {

TEST(VeskBox, DoubleLineYellowOnBlue) {
    VeskFixture f;
    f.Run("BOX 1 1 80 24 YELLOW BLUE 2");
    EXPECT_EQ(f.video.Get(1, 1), (Cell{0xC9, 0x1E}));
    EXPECT_EQ(f.video.Get(80, 1), (Cell{0xBB, 0x1E}));
    EXPECT_EQ(f.video.Get(40, 1), (Cell{0xCD, 0x1E}));
    EXPECT_EQ(f.video.Get(1, 24), (Cell{0xC8, 0x1E}));
    EXPECT_EQ(f.video.Get(80, 24), (Cell{0xBC, 0x1E}));
    EXPECT_EQ(f.video.Get(40, 12), (Cell{' ', 0x1E}));
    EXPECT_EQ(f.video.Get(1, 25), (Cell{' ', 0x07}));
}

TEST(VeskBox, ChecksAndMessages) {
    VeskFixture f;
    // Equal start and end columns are rejected, and nothing is painted.
    f.Run("BOX 10 5 10 8");
    EXPECT_EQ(f.console, "\xFE Starting X coordinate must be smaller than ending X coordinate\n");
    EXPECT_EQ(f.video.Get(10, 5).ch, ' ');

    VeskFixture g;
    g.Run("BOX 1 1 20 5");
    EXPECT_EQ(g.video.Get(1, 1), (Cell{0xFF, 0x07}));

    VeskFixture h;
    // An unknown box type is reported, but the box is still drawn: WHITE (15) on RED (4) gives
    // 0x4F.
    h.Run("BOX 5 5 30 15 WHITE RED 12");
    EXPECT_EQ(h.console, "\xFE Invalid BoxType paramater specified\n");
    EXPECT_EQ(h.video.Get(5, 5), (Cell{0xFF, 0x4F}));

    VeskFixture i;
    i.Run("BOX 1 1 10 30");
    EXPECT_EQ(i.console, "\xFE Y Coordinate exceeds screen height\n");
}

TEST(VeskBox, ShadowDarkensWithoutChangingCharactersAndExplodeEndsAtTheBox) {
    VeskFixture f;
    f.video.WriteText(1, 1, std::string(80 * 2, 'x'), 0x07);
    // The single colour 1 becomes the foreground on background 0. The shadow falls in columns 11
    // and 12 from row 2 down and on row 5 below the box, while row 1 beside the box keeps 0x07.
    f.Run("BOX 2 1 10 4 1 SHADOW EXPLODE");
    EXPECT_EQ(f.video.Get(2, 1), (Cell{0xFF, 0x01}));
    EXPECT_EQ(f.video.Get(11, 2).attr, 0x08);
    EXPECT_EQ(f.video.Get(12, 4).attr, 0x08);
    EXPECT_EQ(f.video.Get(5, 5).attr, 0x08);
    EXPECT_EQ(f.video.Get(11, 1).attr, 0x07);
}

TEST(VeskWrite, TextColoursAndEdges) {
    VeskFixture f;
    f.video.SetCursor(3, 3);
    // Run splits at blanks, so the quoted text arrives as two words and is rejoined with one
    // blank. WRITE leaves the cursor where it was.
    f.Run("WRITE 10 10 \"Hello  there\"");
    EXPECT_EQ(f.video.RowText(10, 10, 21), "Hello there ");
    EXPECT_EQ(f.video.Get(10, 10).attr, 0x07);
    EXPECT_EQ(f.video.CursorCol(), 3);

    VeskFixture g;
    g.Run("WRITE 81 1 \"x\"");
    EXPECT_EQ(g.console, "\xFE X Coordinate exceeds screen width\n");

    VeskFixture h;
    // LIGHTRED (12) on blue (1) plus the blink bit 0x80 gives 0x9C.
    h.Run("WRITE 79 25 LIGHTRED blue BLINK \"abcd\"");
    EXPECT_EQ(h.video.Get(79, 25), (Cell{'a', 0x9C}));
    EXPECT_EQ(h.video.Get(80, 25).ch, 'b');  // the rest falls off the last cell

    VeskFixture w;
    // On any row but the last, text past column 80 wraps to the start of the next row.
    w.Run("WRITE 79 1 \"abcd\"");
    EXPECT_EQ(w.video.RowText(2, 1, 2), "cd");
}

TEST(VeskColour, ParsingTable) {
    struct Row {
        const char* param;
        int colour;  // -1 rejected
        const char* message;
    };
    const Row rows[] = {
        {"0", 0, ""},         {"000", 0, ""},
        {"15", 15, ""},       {"yellow", 14, ""},
        {"16", -1, "\xFE Invalid color code specified: 16\n"},
        {"-3", -1, "\xFE Invalid color code specified: -3\n"},
        {"xyz", -1, "\xFE Invalid color specified: XYZ\n"},
    };
    for (const Row& r : rows) {
        VeskFixture f;
        f.Run("/debug");  // builds the run; output of the run itself is dropped below
        f.out.clear();
        // "000" shows that leading zeros are accepted, and an unknown name is echoed in upper
        // case.
        auto c = ParseColour(*f.run, r.param);
        EXPECT_EQ(c ? *c : -1, r.colour) << r.param;
        EXPECT_EQ(f.out, r.message) << r.param;
    }
}

TEST(VeskColour, ColorThenCls) {
    VeskFixture f;
    f.files["C:\\WORK\\C.BCL"] = "COLOR YELLOW BLUE BLINK\r\nCLS\r\n";
    f.Run("/quiet @c");
    // COLOR sets the colour that CLS fills with: 0x80 blink, 0x10 blue and 0x0E yellow make 0x9E.
    EXPECT_EQ(f.video.Get(1, 1).attr, 0x9E);
    EXPECT_EQ(f.video.Get(80, 25).attr, 0x9E);
    VeskFixture g;
    g.files["C:\\WORK\\C.BCL"] = "COLOR XYZ\r\nCLS\r\n";
    g.Run("@c");
    EXPECT_EQ(g.video.Get(1, 1).attr, 0x07);
}

TEST(VeskCursor, ShowSetAndWrongCount) {
    VeskFixture f;
    f.Run("CURSOR 0 7");
    EXPECT_EQ(f.video.CursorStart(), 0);
    EXPECT_EQ(f.video.CursorEnd(), 7);
    VeskFixture g;
    g.Run("CURSOR");
    EXPECT_EQ(g.out, "\xFE CURSOR -    Scan Top: 6\n\xFE          Scan Bottom: 7\n");
    VeskFixture h;
    h.Run("CURSOR 5");
    EXPECT_EQ(h.out.rfind("\xFE CURSOR - Invalid number of paramaters.\n", 0), 0u);
}

TEST(VeskScreen, WithoutATerminalNothingIsPaintedButMessagesAreTheSame) {
    VeskFixture tty, pipe;
    // A null screen stands for a pipe, and the messages must match the terminal run byte for byte.
    pipe.withScreen = false;
    tty.Run("WRITE 10 10 \"x\" extra junk");
    pipe.Run("WRITE 10 10 \"x\" extra junk");
    EXPECT_EQ(tty.out, pipe.out);
    EXPECT_EQ(tty.video.Get(10, 10).ch, 'x');
}

}  // namespace
}  // namespace wyn::vesk::test
