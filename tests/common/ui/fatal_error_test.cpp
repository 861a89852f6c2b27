/*
 * Checks the fatal error report on a 25-row headless console. Each test queues keys, calls
 * ReportFatalError, and then reads either the screen copy taken when the end callback fired or the
 * live video buffer. The fixture's callback records the code instead of ending, so
 * ReportFatalError returns to the test. Deadly numbers leave one Ended entry whose code is the
 * number's low byte. Serious numbers return with the screen put back and only the report counters
 * changed.
 */
#include "common/ui/fatal_error.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_console.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

// The end callback fills this: the code it was given, plus rows 1 to 25 as text, where index 0 is
// row 1.
struct Ended {
    int code;
    std::vector<std::string> rows;  // the screen when the program ended
};

class FatalErrorTest : public ::testing::Test {
protected:
    HeadlessConsole console{25};
    std::vector<Ended> ended;
    // The rows are copied inside the callback so the test sees the screen as it stood at the
    // moment of ending, whatever ReportFatalError draws or restores afterwards.
    FatalErrors fatal{console, [this](int code) {
                          Ended e{code, {}};
                          for (int r = 1; r <= 25; ++r) e.rows.push_back(console.Video().RowText(r));
                          ended.push_back(e);
                      }};
    std::string Row(int r) { return console.Video().RowText(r); }
};

TEST_F(FatalErrorTest, DeadlyNumberShowsTheBoxAndEndsWithTheLowByte) {
    console.PushText("xq\r");  // ignored: only Esc closes the box
    // The character 27 is Esc, the one key that closes the box once the ignored text before it has
    // been read.
    console.PushKey(0x01, 27);
    // With this off, an exhausted script does not answer the box, so only the pushed Esc can close
    // it.
    console.SetCloseWhenEmpty(false);
    fatal.ReportFatalError(400, "Unable to allocate Virtual Memory.");
    ASSERT_EQ(ended.size(), 1u);
    // 400 is 0x190, so its low byte is 0x90, which is 144.
    EXPECT_EQ(ended[0].code, 144);
    // All queued input, the ignored text included, has been read by the time the box closes.
    EXPECT_EQ(console.PendingInput(), 0u);
    const std::vector<std::string>& s = ended[0].rows;
    // Takes 1-based row and column, as the video model uses, and turns them into the snapshot's
    // 0-based indices.
    auto at = [&](int row, int col, int len) { return s[row - 1].substr(col - 1, len); };
    EXPECT_EQ(at(6, 32, 15), "! FATAL ERROR !");
    EXPECT_EQ(at(8, 12, 13), "  Number: 400");
    EXPECT_EQ(at(9, 12, 44), "   Cause: Unable to allocate Virtual Memory.");
    EXPECT_EQ(at(10, 12, 42), "    Info: VGetMem failure to allocate VRAM");
    EXPECT_EQ(at(11, 12, 24), "Severity: He's dead Jim.");
    EXPECT_EQ(at(13, 31, 20), "Press the <ESC> key.");
    // Row 4 above the box stays blank with the default attribute, so the coloured area starts at
    // row 5.
    EXPECT_EQ(at(4, 10, 61), std::string(61, ' '));
    // Columns 10 and 70 are the box's edges on rows 5 to 15, and column 71 keeps 0x07, so the box
    // ends at column 70.
    for (int r = 5; r <= 15; ++r) {
        EXPECT_EQ(console.Video().Get(10, r).attr, 0x40) << r;
        EXPECT_EQ(console.Video().Get(70, r).attr, 0x40) << r;
        EXPECT_EQ(console.Video().Get(71, r).attr, 0x07) << r;
    }
    EXPECT_EQ(console.Video().Get(40, 4).attr, 0x07);
}

TEST_F(FatalErrorTest, SeriousNumbersReturnAndPutTheScreenBack) {
    // Row 9 lies under the box; marked text and attribute there show whether the screen is put
    // back.
    console.Video().WriteText(1, 9, std::string(80, '#'), 0x1E);
    for (int number : {401, 410, 421, 438}) {
        console.PushKey(0x01, 27);
        fatal.ReportFatalError(number, "Loc = 7, size = 12");
        EXPECT_TRUE(ended.empty()) << number;
        EXPECT_EQ(Row(9), std::string(80, '#')) << number;
        EXPECT_EQ(console.Video().Get(40, 9).attr, 0x1E);
        EXPECT_EQ(Row(11), std::string(80, ' '));
    }
    // Each call is counted and the last number kept, although none of them ended the program.
    EXPECT_EQ(fatal.Reports(), 4);
    EXPECT_EQ(fatal.LastNumber(), 438);
}

TEST_F(FatalErrorTest, InfoTextsAndSeverities) {
    struct Case {
        int number;
        const char* info;
        bool serious;
    };
    const Case cases[] = {
        {401, "VFreeMem - Invalid VPointer", true},
        {410, "MoveToItemNumber - Unsuccessful", true},
        {421, "", true},
        {500, "GetFromDisk: Invalid FPos specified.", false},
        {503, "MoveToDisk: Size did not match result.", false},
        {511, "Screens - Insufficient memory to create screen.", false},
        {529, "I/O error accessing file.", false},
        {513, "", false},
    };
    // An empty info string means the number has no Info line; 513 has none even though 511 does.
    for (const Case& c : cases) {
        EXPECT_EQ(FatalErrorInfo(c.number), c.info) << c.number;
        EXPECT_EQ(FatalErrorIsSerious(c.number), c.serious) << c.number;
    }
}

TEST_F(FatalErrorTest, LongCauseStaysInsideTheBox) {
    // This text starts at the box's right edge, column 70; only that column is overwritten.
    console.Video().WriteText(70, 9, "ABCDEFGHIJK", 0x07);
    fatal.ReportFatalError(502, std::string(100, 'c'));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].code, 502 & 0xFF);
    // The cause is cut to 48 characters, so the line fills columns 12 to 69 (10 label characters +
    // 48).
    EXPECT_EQ(ended[0].rows[8].substr(11, 58), "   Cause: " + std::string(48, 'c'));
    EXPECT_EQ(ended[0].rows[8].substr(69), " BCDEFGHIJK");
}

TEST_F(FatalErrorTest, DrawsOnTheVisibleScreenEvenWhileOutputGoesOffScreen) {
    // Page 2 is an extra page made the output page; the snapshot shows the box still drawn on the
    // visible screen.
    ASSERT_TRUE(console.Video().AllocPage(2, 25));
    console.Video().SetOutputPage(2);
    fatal.ReportFatalError(511, "Memory needed: 4000");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NE(ended[0].rows[7].find("Number: 511"), std::string::npos);
    // The output page choice is left as the test set it.
    EXPECT_EQ(console.Video().OutputPage(), 2);
}

}  // namespace
}  // namespace wyn
