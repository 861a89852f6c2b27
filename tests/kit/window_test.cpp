/*
 * Checks Window, which draws a framed, optionally titled and shadowed box on a VideoModel and,
 * when destroyed, puts back the cells and cursor it covered, and the Cp437 helper that turns UTF-8
 * literals into screen bytes. Tests snapshot the screen before opening windows and compare after
 * closing them, with nested windows, windows past the screen edges, wide Unicode characters
 * beneath, and a window opened on an off-screen page. The writing tests check that text, padding,
 * centring, clearing and scrolling stay inside the frame.
 */
#include "kit/window.h"

#include <gtest/gtest.h>

#include "kit/cp437.h"
#include "support/kit_host.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::KitHost;

// Cp437 turns UTF-8 literals into the code-page bytes drawn on screen, '?' for a character the
// page lacks, and Cp437ToUtf8 turns those bytes back.
TEST(Cp437, LiteralsBecomeTheScreenBytes) {
    EXPECT_EQ(Cp437("╡ Copy Files ╞"), "\xB5 Copy Files \xC6");
    EXPECT_EQ(Cp437("╣╠┤├█▌▀▄•"), "\xB9\xCC\xB4\xC3\xDB\xDD\xDF\xDC\x07");
    EXPECT_EQ(Cp437("plain"), "plain");
    EXPECT_EQ(Cp437("€"), "?");
    EXPECT_EQ(Cp437ToUtf8(Cp437("╔═╗ ░▒▓ ü é ß")), "╔═╗ ░▒▓ ü é ß");
}

TEST(Window, RestoresExactlyWhatLayBeneathAlsoNested) {
    KitHost h;
    VideoModel& v = h.Video();
    h.FillPattern();
    v.SetCursor(5, 6);
    const auto original = h.Snapshot();

    WindowStyle outerStyle;
    outerStyle.shadow = true;
    outerStyle.title = "Outer";
    auto outer = std::make_unique<Window>(v, 10, 5, 50, 15, outerStyle);
    outer->Write(1, 1, "inside the outer window");
    // Moving the cursor after outer opens lets later checks tell which cursor each window saved.
    v.SetCursor(20, 10);
    const auto withOuter = h.Snapshot();
    {
        WindowStyle innerStyle;
        innerStyle.frame = FrameKind::Single;
        innerStyle.shadow = true;
        innerStyle.frameAttr = innerStyle.textAttr = 0x4F;
        Window inner(v, 40, 10, 70, 20, innerStyle);  // overlaps the outer window and its shadow
        inner.Write(1, 1, "inner");
        EXPECT_NE(h.Snapshot(), withOuter);
    }
    // Closing inner first brings back the outer state and the cursor column 20 seen when inner
    // opened; closing outer then gives back the original screen and cursor (5,6).
    EXPECT_EQ(h.Snapshot(), withOuter);
    EXPECT_EQ(v.CursorCol(), 20);
    outer.reset();
    EXPECT_EQ(h.Snapshot(), original);
    EXPECT_EQ(v.CursorCol(), 5);
    EXPECT_EQ(v.CursorRow(), 6);
}

TEST(Window, FrameTitleAndShadow) {
    KitHost h;
    VideoModel& v = h.Video();
    v.Fill(1, 1, 80, 25, 'x', 0x17);
    struct Case {
        FrameKind frame;
        TitleBrackets brackets;
        const char* top;
    } cases[] = {
        {FrameKind::Double, TitleBrackets::Tee, "╔═╡ Copy Files ╞═════╗"},
        {FrameKind::Double, TitleBrackets::DoubleTee, "╔═╣ Copy Files ╠═════╗"},
        {FrameKind::Single, TitleBrackets::SingleTee, "┌─┤ Copy Files ├─────┐"},
    };
    for (const Case& c : cases) {
        WindowStyle s;
        s.frame = c.frame;
        s.brackets = c.brackets;
        s.title = "Copy Files";
        s.shadow = true;
        s.frameAttr = 0x38;
        s.textAttr = 0x3F;
        // The window spans columns 5-26: corner, one horizontal, the 14-cell bracketed title, five
        // horizontals and a corner make its 22 cells. The shadow checks below put it at columns
        // 27-28 of rows 4-9 and columns 7-28 of row 9, so (6,9) and (27,3) keep their colour.
        Window w(v, 5, 3, 26, 8, s);
        EXPECT_EQ(Cp437ToUtf8(v.RowText(3, 5, 26)), c.top);
        EXPECT_EQ(v.Get(5, 3).attr, 0x38);
        EXPECT_EQ(v.Get(6, 4).attr, 0x3F);
        // Shadow: two columns right, one row below, characters kept and darkened.
        EXPECT_EQ(v.Get(27, 4), (Cell{'x', kShadowAttr}));
        EXPECT_EQ(v.Get(28, 8), (Cell{'x', kShadowAttr}));
        EXPECT_EQ(v.Get(7, 9), (Cell{'x', kShadowAttr}));
        EXPECT_EQ(v.Get(6, 9), (Cell{'x', 0x17}));
        EXPECT_EQ(v.Get(27, 3), (Cell{'x', 0x17}));
    }
    // A title placed at a given column of the top border.
    WindowStyle s;
    s.title = "Message";
    s.titleCol = 17;
    Window w(v, 15, 8, 65, 17, s);
    // titleCol 17 puts the title's opening bracket at column 17 of the top border on row 8.
    EXPECT_EQ(v.RowText(8, 17, 27), Cp437("╡ Message ╞"));
}

TEST(Window, BringsBackUnicodeTextItCoveredAndShadowsKeepIt) {
    KitHost h;
    VideoModel& v = h.Video();
    v.Fill(1, 1, 80, 25, ' ', 0x07);
    for (int row = 3; row <= 8; ++row) {
        int col = 1;
        for (char32_t cp : std::u32string(U"café 漢字 😀 naïve €"))
            col += v.PutUnicode(col, row, cp, 0x07);
    }
    const std::string before = v.RowUtf8(5);
    ASSERT_EQ(before.substr(0, 28), "café 漢字 😀 naïve €");
    const auto original = h.Snapshot();
    {
        WindowStyle s;
        s.shadow = true;
        // The window covers the emoji of rows 4-7 but not its right half; the shadow
        // falls on columns 12-13 of rows 5-8 and columns 4-13 of row 8, darkening
        // the characters there and keeping them.
        Window w(v, 2, 4, 11, 7, s);
        // The emoji's right half at column 12 is darkened but keeps its wide-tail mark, so the
        // pair still reads as one character.
        EXPECT_EQ(v.Get(12, 5), (Cell{' ', kShadowAttr, kWideTail}));
        EXPECT_EQ(v.Get(11, 8), (Cell{'?', kShadowAttr, U'😀'}));
        EXPECT_EQ(v.Get(12, 8).uc, kWideTail);
        EXPECT_EQ(v.RowUtf8(8, 4, 20), "é 漢字 😀 naïve €");
    }
    EXPECT_EQ(h.Snapshot(), original);
    EXPECT_EQ(v.RowUtf8(5), before);
    // Restored wide characters come back as a '?' byte carrying the code point, followed by a
    // wide-tail cell.
    EXPECT_EQ(v.Get(6, 5), (Cell{'?', 0x07, U'漢'}));
    EXPECT_EQ(v.Get(7, 5), (Cell{' ', 0x07, kWideTail}));
}

TEST(Window, ClipsAtTheScreenEdgesAndStillRestores) {
    KitHost h;
    VideoModel& v = h.Video();
    h.FillPattern();
    const auto original = h.Snapshot();
    {
        WindowStyle s;
        s.shadow = true;
        s.title = "Edge";
        // Only columns 70-80 of rows 20-25 are on screen; the border corner and a blank inner cell
        // are drawn there.
        Window w(v, 70, 20, 95, 30, s);
        EXPECT_EQ(v.Get(70, 20).ch, glyph::kDoubleTopLeft);
        EXPECT_EQ(v.Get(71, 21).ch, ' ');
        w.Write(1, 1, std::string(40, 'z'));  // runs off the screen: dropped, not wrapped
        EXPECT_EQ(v.RowText(21, 71, 80), std::string(10, 'z'));
        // original is row-major with 80 cells a row, so index 21*80 is column 1 of row 22, which
        // the overflow must not reach.
        EXPECT_EQ(v.Get(1, 22).ch, original[21 * 80].ch);
    }
    EXPECT_EQ(h.Snapshot(), original);
    {
        // Only columns 1-4 of rows 1-3 of this window are on screen and its first inner cell lies
        // off screen; closing still gives back the original.
        Window w(v, -5, -3, 4, 3, WindowStyle{});
        w.WriteAt(1, 1, "ab", 0x70);
    }
    EXPECT_EQ(h.Snapshot(), original);
}

TEST(Window, WritesPadsClearsAndScrollsOnlyInside) {
    KitHost h;
    VideoModel& v = h.Video();
    v.Fill(1, 1, 80, 25, '.', 0x07);
    WindowStyle s;
    s.frame = FrameKind::Single;
    s.textAttr = 0x1E;
    Window w(v, 11, 6, 20, 10, s);  // inside: columns 12..19, rows 7..9
    ASSERT_EQ(w.InnerWidth(), 8);
    ASSERT_EQ(w.InnerHeight(), 3);
    w.Write(1, 1, "first line is long");
    w.Write(1, 2, "second");
    // WritePadded fills 5 cells, columns 12-16, with the given attribute, and column 17 keeps the
    // window's text attribute.
    w.WritePadded(1, 3, "3rd", 5, 0x70);
    // Write stops at the 8-column inside, so "first li" meets the border and column 21, outside,
    // keeps its '.'.
    EXPECT_EQ(v.RowText(7, 11, 21), Cp437("│first li│."));
    EXPECT_EQ(v.RowText(9, 12, 19), "3rd     ");
    EXPECT_EQ(v.Get(16, 9).attr, 0x70);
    EXPECT_EQ(v.Get(17, 9).attr, 0x1E);

    // Scrolling moves only the inside rows: "second" reaches row 7, the freed bottom row is
    // blanked and the border at column 11 stays.
    w.ScrollUp(1);
    EXPECT_EQ(v.RowText(7, 12, 19), "second  ");
    EXPECT_EQ(v.RowText(9, 12, 19), "        ");
    EXPECT_EQ(v.Get(11, 7).ch, glyph::kSingleVertical);
    w.ScrollDown(1);
    EXPECT_EQ(v.RowText(7, 12, 19), "        ");
    EXPECT_EQ(v.RowText(8, 12, 19), "second  ");

    w.WriteCentred(2, "mid", 0x1E);
    // Centring "mid" in 8 cells puts 2 of the 5 spare cells before it and 3 after.
    EXPECT_EQ(v.RowText(8, 12, 19), "  mid   ");
    w.Clear();
    for (int r = 7; r <= 9; ++r) EXPECT_EQ(v.RowText(r, 12, 19), "        ");
    // Clear touches only the inside; cells left of the window on its border row keep their dots.
    EXPECT_EQ(v.RowText(6, 1, 10), "..........");
}

TEST(Window, RestoresTheOffScreenPageItWasOpenedOn) {
    KitHost h;
    VideoModel& v = h.Video();
    ASSERT_TRUE(v.AllocPage(2, 25));
    v.SetOutputPage(2);
    v.Fill(1, 1, 80, 25, 'p', 0x07);
    {
        Window w(v, 5, 5, 30, 10, WindowStyle{});
        // The window belongs to page 2 where it opened; closing it while page 0 is the output page
        // still restores page 2 and leaves page 0 selected, so page 0 keeps its blanks.
        v.SetOutputPage(0);
    }
    EXPECT_EQ(v.OutputPage(), 0);
    v.SetOutputPage(2);
    EXPECT_EQ(v.RowText(5, 1, 40), std::string(40, 'p'));
    v.SetOutputPage(0);
    EXPECT_EQ(v.RowText(5, 1, 40), std::string(40, ' '));
}

}  // namespace
}  // namespace wyn
