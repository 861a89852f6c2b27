/*
 * Checks VideoModel, whose columns and rows count from 1: off-screen writes are dropped, and
 * drawing on an allocated page leaves the visible screen and its generation alone until CopyPage.
 * Scrolls stay inside their rectangle, and a row count that is not one of the text modes is
 * ignored.
 */
#include "platform/video.h"

#include <gtest/gtest.h>

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(VideoModel, ClipsWritesAtTheScreenEdges) {
    VideoModel v(25);
    // Starting at column 78, only columns 78 to 80 fit, so "ABCDE" keeps "ABC".
    v.WriteText(78, 1, "ABCDE", 0x1F);
    EXPECT_EQ(v.RowText(1, 78, 80), "ABC");
    v.Put(0, 1, 'X', 7);
    v.Put(81, 1, 'X', 7);
    v.Put(1, 26, 'X', 7);
    EXPECT_EQ(v.Get(1, 26).ch, ' ');
}

TEST(VideoModel, OffScreenPageTakesOutputUntilSwitchedBack) {
    VideoModel v(25);
    ASSERT_TRUE(v.AllocPage(2, 25));
    const uint64_t before = v.Generation();
    ASSERT_TRUE(v.SetOutputPage(2));
    v.WriteText(1, 1, "page", 0x07);
    EXPECT_EQ(v.Generation(), before) << "drawing off-screen must not touch the visible screen";
    EXPECT_EQ(v.ScreenCell(1, 1).ch, ' ');
    v.SetOutputPage(0);
    v.CopyPage(2, 0);
    EXPECT_EQ(v.RowText(1, 1, 4), "page");
    v.FreePage(2);
    EXPECT_FALSE(v.SetOutputPage(2));
}

TEST(VideoModel, ScrollsInsideARectangleOnly) {
    VideoModel v(25);
    for (int r = 1; r <= 5; ++r) v.WriteText(1, r, std::string(1, static_cast<char>('0' + r)) + "xx", 7);
    // Scrolls columns 1 to 2 of rows 2 to 4 up by one: column 3 keeps its 'x' in every row, row 1
    // is outside, and the freed row 4 is blanked with attribute 70h.
    v.ScrollUp(1, 2, 2, 4, 1, 0x70);
    EXPECT_EQ(v.RowText(1, 1, 3), "1xx");
    EXPECT_EQ(v.RowText(2, 1, 3), "3xx");
    EXPECT_EQ(v.RowText(3, 1, 3), "4xx");
    EXPECT_EQ(v.RowText(4, 1, 3), "  x");
    EXPECT_EQ(v.Get(1, 4).attr, 0x70);
    // A count of 9 exceeds the three rows 3 to 5, so the whole rectangle is blanked.
    v.ScrollDown(1, 1, 3, 5, 9, 0x07);
    EXPECT_EQ(v.RowText(5, 1, 3), "   ");
}

TEST(VideoModel, RowCountsAreTheThreeTextModes) {
    VideoModel v(25);
    v.SetRows(43);
    EXPECT_EQ(v.Rows(), 43);
    v.SetRows(30);
    EXPECT_EQ(v.Rows(), 43);
    v.SetRows(50);
    // The cursor is clamped to column 80 and to the 50 rows just set.
    v.SetCursor(90, 60);
    EXPECT_EQ(v.CursorCol(), 80);
    EXPECT_EQ(v.CursorRow(), 50);
}

}  // namespace
}  // namespace wyn
