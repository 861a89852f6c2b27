/*
 * Tests the byte layout of PanelRecord. EncodePanelRecord writes each field at a fixed offset of a
 * kSize buffer, and DecodePanelRecord reads it back, clamping damaged values into a consistent
 * state. Sample sets every field to a distinct value, including an 80-character path, so offsets
 * and string lengths can be told apart.
 */
#include "fm/panels/panel_record.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace wyn {
namespace WYN_FILE_LOCAL {

using Buffer = std::array<uint8_t, PanelRecord::kSize>;

PanelRecord Sample() {
    PanelRecord p;
    p.left = 32;
    p.width = 32;
    p.top = 1;
    p.height = 20;
    p.active = 1;
    p.isLeft = 0;
    p.mode = kPanelArchive;
    p.count = 1500;
    p.reserved13 = 0x0102;
    p.rememberedName = "ARCHIVE1.ZIP";
    p.path = "C:\\" + std::string(77, 'D');
    p.archivePath = "SRC\\LIB\\";
    p.topIndex = 1480;
    p.cursor = 1490;
    p.selectedCount = 12;
    return p;
}

TEST(PanelRecord, FieldsAtTheirOffsets) {
    Buffer b;
    // Pre-filling with 0xEE shows which bytes the encoder writes and that string tails are zeroed,
    // not left as they were.
    b.fill(0xEE);
    EncodePanelRecord(Sample(), b);
    EXPECT_EQ(b[0], 32);
    EXPECT_EQ(b[1], 32);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 20);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(b[5], 0);
    EXPECT_EQ(b[6], 6);
    // 16-bit fields are little-endian, and mode kPanelArchive is stored as 6.
    EXPECT_EQ(b[7] | b[8] << 8, 1500);
    EXPECT_EQ(b[9] | b[10] | b[11] | b[12], 0) << "no list pointer";
    EXPECT_EQ(b[13] | b[14] << 8, 0x0102);
    EXPECT_EQ(b[15], 12);
    EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 28), "ARCHIVE1.ZIP");
    // Each string has a length byte before its text. The path's length of 80 sits at 28, and the
    // archive path's length of 8 at 109, with its text from 110.
    EXPECT_EQ(b[28], 80);
    EXPECT_EQ(b[109], 8);
    EXPECT_EQ(std::string(b.begin() + 110, b.begin() + 118), "SRC\\LIB\\");
    EXPECT_EQ(b[118], 0) << "string tail zeroed";
    EXPECT_EQ(b[190] | b[191] << 8, 1480);
    EXPECT_EQ(b[192] | b[193] << 8, 1490);
    EXPECT_EQ(b[194] | b[195] << 8, 12);
}

TEST(PanelRecord, RoundTrip) {
    Buffer b{};
    EncodePanelRecord(Sample(), b);
    PanelRecord back;
    DecodePanelRecord(b, back);
    EXPECT_EQ(back, Sample());
}

TEST(PanelRecord, HostileValuesAreClamped) {
    Buffer b;
    b.fill(0xFF);
    PanelRecord p;
    DecodePanelRecord(b, p);
    // With all bytes 0xFF, the unknown mode falls back to kPanelFiles. Count, cursor, top and
    // selection clamp to 1500, and strings to 12, 80 and 80.
    EXPECT_EQ(p.mode, kPanelFiles);
    EXPECT_EQ(p.count, 1500);
    EXPECT_EQ(p.cursor, 1500);
    EXPECT_EQ(p.topIndex, 1500);
    EXPECT_EQ(p.selectedCount, 1500);
    EXPECT_EQ(p.rememberedName.size(), 12u);
    EXPECT_EQ(p.path.size(), 80u);
    EXPECT_EQ(p.archivePath.size(), 80u);

    struct Case {
        uint16_t count, top, cursor, selected;
        uint16_t expTop, expCursor, expSelected;
    } cases[] = {
        {0, 5, 7, 3, 0, 0, 0},        // empty list: all zero
        {10, 0, 0, 0, 1, 1, 0},       // a list always has a cursor
        {10, 8, 4, 11, 4, 4, 10},     // top not after the cursor; selection within count
        {10, 3, 25, 2, 3, 10, 2},     // cursor within the list
    };
    // Only the low bytes of top, cursor and selection are written, which is enough because every
    // case value is below 256.
    for (const Case& c : cases) {
        Buffer z{};
        z[6] = kPanelFiles;
        z[7] = static_cast<uint8_t>(c.count);
        z[8] = static_cast<uint8_t>(c.count >> 8);
        z[190] = static_cast<uint8_t>(c.top);
        z[192] = static_cast<uint8_t>(c.cursor);
        z[194] = static_cast<uint8_t>(c.selected);
        DecodePanelRecord(z, p);
        EXPECT_EQ(p.topIndex, c.expTop) << c.count << "/" << c.top << "/" << c.cursor;
        EXPECT_EQ(p.cursor, c.expCursor) << c.count << "/" << c.top << "/" << c.cursor;
        EXPECT_EQ(p.selectedCount, c.expSelected);
    }
    for (uint8_t mode : {0, 1, 2, 3, 4, 5, 6, 7}) {
        Buffer z{};
        z[6] = mode;
        DecodePanelRecord(z, p);
        // Modes 1 to 6 are kept except 5; modes 0, 5 and 7 decode as kPanelFiles.
        const bool known = mode >= 1 && mode <= 6 && mode != 5;
        EXPECT_EQ(p.mode, known ? mode : static_cast<uint8_t>(kPanelFiles)) << int(mode);
    }
    EXPECT_TRUE(PanelModeHasList(kPanelArchive));
    EXPECT_FALSE(PanelModeHasList(kPanelInfo));
}

}  // namespace
}  // namespace wyn
