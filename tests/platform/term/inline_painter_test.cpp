// The inline painter draws into a terminal full of the shell's text: it must
// send only the cells the program drew or changed, keep the cursor where the
// text left it, stay inside the terminal, and never use a line feed as a move
// (the shell's terminal turns it into CR LF).
#include "platform/term/inline_painter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/sgr_parser.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::SgrScreen;

struct PainterFixture {
    PainterFixture(int cols, int rows) : term(cols, rows), video(InlinePainter::ModelRows(rows)), painter(cols, rows) {
        InlinePainter::MarkUnknown(video);
        // The shell's text, and its cursor somewhere below it.
        term.Feed("shell text\r\n\x1b[7;12H");
        term.ClearWritten();
    }
    std::string Paint(ScreenChange change = ScreenChange::Cells) {
        std::string out;
        painter.Paint(video, change, out);
        term.Feed(out);
        return out;
    }
    SgrScreen term;
    VideoModel video;
    InlinePainter painter;
};

std::set<std::pair<int, int>> Cells(int c1, int r1, int c2, int r2) {
    std::set<std::pair<int, int>> s;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) s.insert({c, r});
    return s;
}

TEST(InlinePainter, ModelRowsFitTheTerminal) {
    const struct {
        int term, rows;
    } cases[] = {{10, 25}, {24, 25}, {25, 25}, {42, 25}, {43, 43}, {49, 43}, {50, 50}, {200, 50}};
    for (const auto& c : cases) EXPECT_EQ(InlinePainter::ModelRows(c.term), c.rows) << c.term;
}

TEST(InlinePainter, SendsOnlyDrawnCellsAndKeepsTheCursor) {
    PainterFixture f(80, 25);
    f.video.Fill(3, 2, 6, 3, ' ', 0x1E);  // a blue patch, blanks included
    f.video.Put(4, 2, 'A', 0x1E);
    const std::string out = f.Paint();

    EXPECT_EQ(f.term.Written(), Cells(3, 2, 6, 3));
    EXPECT_EQ(f.term.At(4, 2).ch, U'A');
    EXPECT_EQ(f.term.At(4, 2).fg, 11);  // yellow (bright brown)
    EXPECT_EQ(f.term.At(4, 2).bg, 4);   // blue in ANSI order
    EXPECT_EQ(f.term.At(1, 1).ch, U's') << "the shell's text stays";
    EXPECT_EQ(f.term.CursorCol(), 12);
    EXPECT_EQ(f.term.CursorRow(), 7);
    EXPECT_EQ(out.find('\n'), std::string::npos);
    EXPECT_TRUE(f.term.Errors().empty()) << f.term.Errors().front();

    // The same screen again sends no cell; one change sends that cell only.
    f.term.ClearWritten();
    f.Paint();
    EXPECT_TRUE(f.term.Written().empty());
    f.video.Put(5, 3, 'B', 0x1E);
    f.Paint();
    EXPECT_EQ(f.term.Written(), Cells(5, 3, 5, 3));
    EXPECT_EQ(f.term.CursorCol(), 12);
    EXPECT_EQ(f.term.CursorRow(), 7);
}

TEST(InlinePainter, ShadowOverUnknownCellsShowsBlanks) {
    PainterFixture f(80, 25);
    f.video.PutAttr(10, 10, 0x08);
    f.Paint();
    EXPECT_EQ(f.term.Written(), Cells(10, 10, 10, 10));
    EXPECT_EQ(f.term.At(10, 10).ch, U' ');
    EXPECT_EQ(f.term.At(10, 10).bg, 0);
}

TEST(InlinePainter, CursorMovesClearsAndShapes) {
    PainterFixture f(80, 25);
    f.video.SetCursor(30, 12);
    f.Paint(ScreenChange::CursorMoved);
    EXPECT_EQ(f.term.CursorCol(), 30);
    EXPECT_EQ(f.term.CursorRow(), 12);

    // A clear erases the whole terminal in the attribute's background and homes the cursor.
    f.video.Fill(1, 1, 80, 25, ' ', 0x4F);
    f.video.SetCursor(1, 1);
    f.Paint(ScreenChange::Cleared);
    EXPECT_EQ(f.term.At(1, 1).ch, U' ');
    EXPECT_EQ(f.term.At(80, 25).bg, 1);  // red
    EXPECT_EQ(f.term.CursorCol(), 1);
    EXPECT_EQ(f.term.CursorRow(), 1);
    // What the clear left is known: painting again sends nothing.
    f.term.ClearWritten();
    f.Paint();
    EXPECT_TRUE(f.term.Written().empty());

    f.term.Feed("\x1b[5;5H");
    f.video.SetCursorShape(0, 7);
    f.Paint(ScreenChange::CursorShape);
    EXPECT_EQ(f.term.CursorStyle(), 1);  // block
    EXPECT_TRUE(f.term.CursorVisible());
    EXPECT_EQ(f.term.CursorCol(), 5);
    f.video.SetCursorShape(0x20, 0);
    f.Paint(ScreenChange::CursorShape);
    EXPECT_FALSE(f.term.CursorVisible());
    EXPECT_TRUE(f.term.Errors().empty()) << f.term.Errors().front();
}

TEST(InlinePainter, StaysInsideASmallTerminal) {
    PainterFixture f(40, 10);
    f.video.Fill(1, 1, 80, 25, 'x', 0x07);
    f.video.SetCursor(70, 20);
    f.Paint(ScreenChange::CursorMoved);
    EXPECT_EQ(f.term.Written(), Cells(1, 1, 40, 10));
    EXPECT_EQ(f.term.CursorCol(), 40);
    EXPECT_EQ(f.term.CursorRow(), 10);
    EXPECT_TRUE(f.term.Errors().empty()) << f.term.Errors().front();
}

TEST(InlinePainter, ColouredTextResetsColoursBeforeLineEnds) {
    PainterFixture f(80, 25);
    std::string out;
    f.painter.AppendColouredText("\xFE hi\n", 0x1E, out);
    EXPECT_EQ(out, "\x1b[0;93;44m\xE2\x96\xA0 hi\x1b[0m\n");
}

}  // namespace
}  // namespace wyn
