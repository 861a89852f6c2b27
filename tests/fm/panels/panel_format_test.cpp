/*
 * Checks the panel's text formatters and its window-bottom rule against exact expected strings and
 * rows. Time and Date pack values in the DOS directory layout (hours, minutes and halved seconds;
 * years since 1980, month and day), so the entry formatters get known stamps. Every expected
 * string has a fixed width, so any change in padding fails here.
 */
#include <gtest/gtest.h>

#include "fm/panels/panel_format.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// Example: Time(0, 5, 8) is 0 << 11 | 5 << 5 | 4 = 164. The low bit of the seconds is lost, so
// only even seconds can be written.
uint16_t Time(int h, int m, int s) { return static_cast<uint16_t>(h << 11 | m << 5 | s / 2); }
uint16_t Date(int y, int mo, int d) { return static_cast<uint16_t>((y - 1980) << 9 | mo << 5 | d); }

TEST(PanelFormat, NumbersDatesTimesAttributes) {
    EXPECT_EQ(FormatSize11(1234567), "  1,234,567");
    EXPECT_EQ(FormatSize11(0), "          0");
    EXPECT_EQ(FormatSize11(999999999), "999,999,999");
    // Past nine digits, binary units: the sizes of large host files.
    EXPECT_EQ(FormatSize11(1000000000), "   976,562K");
    // 10 << 30 bytes divided by 1024 is 10,485,760, exactly eleven characters. 200 << 30 would
    // give 209,715,200K, which is twelve, so the next case drops to M: 204,800.
    EXPECT_EQ(FormatSize11(int64_t{10} << 30), "10,485,760K");
    EXPECT_EQ(FormatSize11(int64_t{200} << 30), "   204,800M");
    EXPECT_EQ(FormatK(int64_t{4} << 40), "  4,194,304M");
    EXPECT_EQ(FormatK(0), "          0k");
    EXPECT_EQ(FormatK(5 * 1024 * 1024), "      5,120k");
    EXPECT_EQ(FormatEntryTime(Time(0, 5, 8)), "12:05:08a");
    EXPECT_EQ(FormatEntryTime(Time(13, 0, 0)), " 1:00:00p");
    EXPECT_EQ(FormatEntryTime(Time(12, 0, 0)), "12:00:00p");
    EXPECT_EQ(FormatEntryDate(Date(1994, 1, 5)), "Jan  5, 1994 ");
    EXPECT_EQ(FormatAttributes(0x20 | 0x01), " A  R");
    EXPECT_EQ(FormatAttributes(0xA7), "sAHSR");
}

TEST(PanelFormat, WindowBottomByPanelSize) {
    EXPECT_EQ(PanelWindowBottom(2, 25), 19);
    EXPECT_EQ(PanelWindowBottom(2, 50), 35);
    EXPECT_EQ(PanelWindowBottom(1, 25), 10);
    EXPECT_EQ(PanelWindowBottom(1, 43), 15);
    EXPECT_EQ(PanelWindowBottom(3, 25), 24);
}

TEST(PanelFormat, TitlesAndMarks) {
    EXPECT_EQ(PanelTitle(1, true, 8), "\xB5\x10" "Files\x11\xC6");
    EXPECT_EQ(PanelTitle(3, false, 20), "\xB5 Info \xC6" + std::string(12, '\xCD'));
    EXPECT_EQ(FitWithMark(std::string(40, 'd'), 28), std::string(27, 'd') + "\xAF");
    EXPECT_EQ(FitWithMark("short", 28), "short");
}

}  // namespace
}  // namespace wyn
