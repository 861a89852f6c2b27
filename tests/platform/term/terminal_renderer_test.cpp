#include "platform/term/terminal_renderer.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/cp437.h"
#include "platform/unicode_width.h"
#include "support/sgr_parser.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::SgrScreen;

constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// What a cell of the video model must look like on the terminal.
void ExpectCellShown(const SgrScreen& term, int col, int row, Cell c, bool blinkMode) {
    const SgrScreen::Cell& t = term.At(col, row);
    SCOPED_TRACE("cell " + std::to_string(col) + "," + std::to_string(row));
    EXPECT_EQ(t.ch, Cp437ToUnicode(c.ch));
    EXPECT_EQ(t.fg, (c.attr & 8) | kAnsi[c.attr & 7]);
    const bool bit7 = c.attr & 0x80;
    EXPECT_EQ(t.bg, ((bit7 && !blinkMode) ? 8 : 0) | kAnsi[(c.attr >> 4) & 7]);
    EXPECT_EQ(t.blink, bit7 && blinkMode);
}

void ExpectScreenShown(const SgrScreen& term, const VideoModel& v) {
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= v.Cols(); ++c) ExpectCellShown(term, c, r, v.ScreenCell(c, r), v.BlinkEnabled());
    EXPECT_TRUE(term.Errors().empty()) << term.Errors().front();
}

void FillRandom(VideoModel& v, std::mt19937& rng) {
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= v.Cols(); ++c) {
            // Blanks in runs now and then, so that erasing is exercised too.
            const bool blank = rng() % 3 == 0;
            const uint8_t attr = static_cast<uint8_t>(rng() % 4 ? (rng() & 0xFF) : 0x1F);
            v.Put(c, r, blank ? ' ' : static_cast<uint8_t>(rng() & 0xFF), attr);
        }
}

class RendererTest : public testing::Test {
protected:
    VideoModel video_{25};
    MousePointer pointer_;
    TerminalRenderer renderer_;
    SgrScreen term_{80, 25};
    std::mt19937 rng_{12345};

    std::string Frame() {
        std::string bytes = renderer_.Render(video_, pointer_);
        term_.Feed(bytes);
        return bytes;
    }
};

TEST_F(RendererTest, ColoursAndGlyphsRoundTrip) {
    for (bool blink : {true, false}) {
        video_.SetBlink(blink);
        FillRandom(video_, rng_);
        Frame();
        ExpectScreenShown(term_, video_);
    }
}

TEST_F(RendererTest, EveryGlyphAndAttributeRoundTrips) {
    for (int i = 0; i < 256 * 8; ++i) {
        const int col = i % 80 + 1, row = i / 80 % 25 + 1;
        video_.Put(col, row, static_cast<uint8_t>(i & 0xFF), static_cast<uint8_t>((i * 7) & 0xFF));
        if (col == 80 && row == 25) {
            Frame();
            ExpectScreenShown(term_, video_);
        }
    }
}

TEST_F(RendererTest, DiffSendsOnlyChangedCells) {
    FillRandom(video_, rng_);
    Frame();
    for (int round = 0; round < 20; ++round) {
        std::set<std::pair<int, int>> changed;
        const int n = 1 + static_cast<int>(rng_() % 200);
        VideoModel before = video_;
        for (int k = 0; k < n; ++k) {
            const int c = 1 + static_cast<int>(rng_() % 80), r = 1 + static_cast<int>(rng_() % 25);
            const bool blank = rng_() % 2;
            video_.Put(c, r, blank ? ' ' : static_cast<uint8_t>(rng_() & 0xFF), static_cast<uint8_t>(rng_() & 0xFF));
        }
        // Some whole blank runs, as a cleared window leaves them.
        if (round % 3 == 0) video_.Fill(5, 3 + round % 10, 60, 4 + round % 10, ' ', 0x17);
        for (int r = 1; r <= 25; ++r)
            for (int c = 1; c <= 80; ++c)
                if (!(before.ScreenCell(c, r) == video_.ScreenCell(c, r))) changed.insert({c, r});
        term_.ClearWritten();
        Frame();
        EXPECT_EQ(term_.Written(), changed) << "round " << round;
        ExpectScreenShown(term_, video_);
    }
}

TEST_F(RendererTest, UnchangedScreenSendsNothing) {
    FillRandom(video_, rng_);
    Frame();
    EXPECT_EQ(renderer_.Render(video_, pointer_), "");
    video_.Put(3, 3, video_.ScreenCell(3, 3));  // the same value again
    EXPECT_EQ(renderer_.Render(video_, pointer_), "");
}

TEST_F(RendererTest, InvalidateRepaintsEverything) {
    FillRandom(video_, rng_);
    Frame();
    SgrScreen fresh(80, 25);
    renderer_.Invalidate();
    fresh.Feed(renderer_.Render(video_, pointer_));
    ExpectScreenShown(fresh, video_);
}

TEST_F(RendererTest, CursorPositionShapeAndVisibility) {
    video_.SetCursor(17, 9);
    video_.SetCursorShape(6, 7);
    Frame();
    EXPECT_EQ(term_.CursorCol(), 17);
    EXPECT_EQ(term_.CursorRow(), 9);
    EXPECT_TRUE(term_.CursorVisible());
    EXPECT_EQ(term_.CursorStyle(), 3);  // underline

    video_.SetCursorShape(0, 7);
    video_.Put(40, 20, 'x', 0x1E);
    Frame();
    EXPECT_EQ(term_.CursorStyle(), 1);  // block
    EXPECT_EQ(term_.CursorCol(), 17);  // back where it belongs after drawing
    EXPECT_EQ(term_.CursorRow(), 9);

    video_.SetCursorShape(0x20, 0);
    Frame();
    EXPECT_FALSE(term_.CursorVisible());
    video_.SetCursorShape(0x0D, 0x0E);
    Frame();
    EXPECT_TRUE(term_.CursorVisible());
    EXPECT_EQ(term_.CursorStyle(), 3);
}

TEST_F(RendererTest, MousePointerIsDrawnFromItsMasks) {
    video_.Fill(1, 1, 80, 25, 'a', 0x17);
    Frame();
    pointer_.col = 10;
    pointer_.row = 5;
    pointer_.showCount = 1;
    term_.ClearWritten();
    Frame();
    // (0x1761 & 0x7700) ^ 0x4E20 = 0x5920: a blank in 59h
    EXPECT_EQ(term_.Written(), (std::set<std::pair<int, int>>{{10, 5}}));
    ExpectCellShown(term_, 10, 5, Cell{0x20, 0x59}, true);

    pointer_.col = 11;
    term_.ClearWritten();
    Frame();
    EXPECT_EQ(term_.Written(), (std::set<std::pair<int, int>>{{10, 5}, {11, 5}}));
    ExpectCellShown(term_, 10, 5, Cell{'a', 0x17}, true);

    pointer_.showCount = 0;
    Frame();
    ExpectScreenShown(term_, video_);
}

TEST_F(RendererTest, BlinkSwitchRepaints) {
    video_.Put(1, 1, 'B', 0x9F);
    Frame();
    ExpectCellShown(term_, 1, 1, Cell{'B', 0x9F}, true);
    video_.SetBlink(false);
    Frame();
    ExpectCellShown(term_, 1, 1, Cell{'B', 0x9F}, false);
}

// Screens with Unicode overrides: what each cell must show on the terminal. A
// printable override shows itself (a wide one over its cell and the tail next to
// it); an override the terminal cannot print, a wide one without its tail and a
// tail without its character show the cell's CP437 byte.
void ExpectOverridesShown(const SgrScreen& term, const VideoModel& v) {
    for (int r = 1; r <= v.Rows(); ++r)
        for (int c = 1; c <= v.Cols(); ++c) {
            SCOPED_TRACE("cell " + std::to_string(c) + "," + std::to_string(r));
            const Cell x = v.ScreenCell(c, r);
            const int width = x.uc && x.uc != kWideTail ? UnicodeWidth(x.uc) : 0;
            const bool wide = width == 2 && c < v.Cols() && v.ScreenCell(c + 1, r).uc == kWideTail;
            EXPECT_EQ(term.At(c, r).ch, wide || width == 1 ? x.uc : Cp437ToUnicode(x.ch));
            EXPECT_EQ(term.At(c, r).fg, (x.attr & 8) | kAnsi[x.attr & 7]);
            EXPECT_FALSE(term.At(c, r).rightHalf);
            if (wide) {
                ++c;
                EXPECT_TRUE(term.At(c, r).rightHalf);
                // The right half is painted with its character, in the character's colours.
                EXPECT_EQ(term.At(c, r).bg, kAnsi[(x.attr >> 4) & 7]);
            }
        }
    EXPECT_TRUE(term.Errors().empty()) << term.Errors().front();
}

TEST_F(RendererTest, OverridesGoOutAsUtf8AndWideOnesTakeTwoColumns) {
    video_.Fill(1, 1, 80, 25, ' ', 0x07);
    Frame();
    EXPECT_EQ(video_.PutUnicode(1, 1, U'é', 0x07), 1);
    EXPECT_EQ(video_.PutUnicode(3, 1, U'漢', 0x07), 2);
    EXPECT_EQ(video_.PutUnicode(5, 1, U'😀', 0x07), 2);
    video_.Put(7, 1, 'x', 0x07);
    video_.SetCursor(8, 1);
    // After a character of U+0300 or above the terminal's own idea of its width
    // is not trusted: the next cell is reached by an absolute move.
    EXPECT_NE(Frame().find("\xC3\xA9\x1b[C\xE6\xBC\xA2\x1b[1;5H\xF0\x9F\x98\x80\x1b[1;7Hx"), std::string::npos);
    ExpectOverridesShown(term_, video_);
    EXPECT_EQ(term_.CursorCol(), 8);
    EXPECT_EQ(term_.CursorRow(), 1);
    EXPECT_EQ(video_.RowUtf8(1, 1, 8), "é 漢😀x ");
    EXPECT_EQ(video_.RowText(1, 1, 8), "\x82 ? ? x ");

    // Drawing over either half of a wide character leaves the other half to its byte.
    video_.Put(4, 1, 'y', 0x07);
    video_.Put(5, 1, 'z', 0x07);
    Frame();
    ExpectOverridesShown(term_, video_);
    EXPECT_EQ(term_.At(3, 1).ch, U'?');
    EXPECT_EQ(term_.At(6, 1).ch, U' ');

    // No room for the right half in column 80; a combining mark alone; a C1 control.
    EXPECT_EQ(video_.PutUnicode(80, 2, U'漢', 0x07), 1);
    EXPECT_EQ(video_.Get(80, 2).uc, 0u);
    video_.Put(1, 3, Cell{'?', 0x07, U'\u0301'});
    video_.Put(2, 3, Cell{'?', 0x07, U'\u0085'});
    video_.Put(79, 4, Cell{'?', 0x07, U'漢'});  // a head whose tail was never written
    Frame();
    ExpectOverridesShown(term_, video_);
}

// Combining marks go out right after their cell's character; the terminal
// draws them over it, and the next cell is reached by an absolute move.
TEST_F(RendererTest, MarksFollowTheirCharacter) {
    video_.Fill(1, 1, 80, 25, ' ', 0x07);
    Frame();
    video_.Put(1, 1, Cell{'e', 0x07, 0, {U'\u0301', 0}});
    video_.Put(2, 1, 'x', 0x07);
    video_.Put(3, 1, Cell{'?', 0x07, U'漢', {U'\u0323', U'\u0302'}});
    video_.Put(4, 1, Cell{' ', 0x07, kWideTail});
    video_.Put(5, 1, Cell{' ', 0x07, 0, {U'\u0301', 0}});  // a mark over a blank is not erased as one
    EXPECT_NE(Frame().find("e\xCC\x81\x1b[1;2Hx\xE6\xBC\xA2\xCC\xA3\xCC\x82\x1b[1;5H \xCC\x81"), std::string::npos);
    EXPECT_EQ(term_.At(1, 1).marks, U"\u0301");
    EXPECT_EQ(term_.At(2, 1).marks, U"");
    EXPECT_EQ(term_.At(3, 1).marks, U"\u0323\u0302");
    EXPECT_EQ(term_.At(5, 1).marks, U"\u0301");
    EXPECT_EQ(video_.RowUtf8(1, 1, 5), "e\u0301x漢\u0323\u0302 \u0301");
    // The marks alone changing repaints the cell; the same cell again sends nothing.
    video_.Put(1, 1, Cell{'e', 0x07, 0, {U'\u0300', 0}});
    EXPECT_NE(Frame().find("e\xCC\x80"), std::string::npos);
    EXPECT_EQ(term_.At(1, 1).marks, U"\u0300");
    EXPECT_EQ(Frame(), "");
    // Drawn over by a blank, the cell loses them.
    video_.Put(1, 1, ' ', 0x07);
    Frame();
    EXPECT_EQ(term_.At(1, 1).ch, U' ');
    EXPECT_EQ(term_.At(1, 1).marks, U"");
    EXPECT_TRUE(term_.Errors().empty());
}

TEST_F(RendererTest, RandomOverridesAndChangesStayInStepWithTheTerminal) {
    const char32_t chars[] = {U'a', U'é', U'€', U'—', U'漢', U'字', U'😀', U'\u0301', U' '};
    video_.Fill(1, 1, 80, 25, ' ', 0x07);
    for (int round = 0; round < 300; ++round) {
        for (int k = 0; k < 40; ++k) {
            const int col = static_cast<int>(rng_() % 80) + 1, row = static_cast<int>(rng_() % 25) + 1;
            const uint8_t attr = static_cast<uint8_t>(rng_() % 3 ? 0x07 : 0x1F);
            switch (rng_() % 4) {
                case 0: video_.Put(col, row, static_cast<uint8_t>(rng_() & 0xFF), attr); break;
                case 1: video_.PutAttr(col, row, attr); break;
                default: video_.PutUnicode(col, row, chars[rng_() % std::size(chars)], attr); break;
            }
        }
        if (round % 7 == 0) video_.ScrollUp(1, 1, 80, 25, 1, 0x07);
        pointer_.showCount = round % 3 == 0 ? 1 : 0;
        pointer_.col = static_cast<int>(rng_() % 80) + 1;
        pointer_.row = static_cast<int>(rng_() % 25) + 1;
        pointer_.screenMask = 0x7700;
        pointer_.cursorMask = 0x7704;
        Frame();
        if (pointer_.showCount) continue;  // the pointer cell is checked elsewhere
        ASSERT_NO_FATAL_FAILURE(ExpectOverridesShown(term_, video_));
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace wyn

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(RendererWideTerminal, MarginRightOfColumn80StaysBlank) {
    VideoModel video(25);
    video.Fill(1, 1, 80, 25, ' ', 0x1F);
    video.WriteText(1, 3, "text", 0x4E);
    MousePointer pointer;
    TerminalRenderer renderer;
    renderer.SetTerminalWidth(100);
    test::SgrScreen term(100, 25);
    term.Feed(renderer.Render(video, pointer));
    video.Fill(1, 3, 80, 3, ' ', 0x2F);
    term.Feed(renderer.Render(video, pointer));
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(term.At(80, r).bg, r == 3 ? 2 : 4) << r;  // green on row 3, blue elsewhere
        for (int c = 81; c <= 100; ++c) ASSERT_EQ(term.At(c, r).bg, -1) << c << "," << r;
    }
}

}  // namespace
}  // namespace wyn
