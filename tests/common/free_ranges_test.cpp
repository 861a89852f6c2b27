/*
 * Tests FreeRangeTable, a bounded list of free address ranges whose Ranges come out ordered by
 * start. Release adds a range and merges it with touching neighbours. Take hands out space first
 * fit from the front of a range. A full table drops its smallest range and counts the bytes lost.
 */
#include "common/free_ranges.h"

#include <gtest/gtest.h>

#include <vector>

namespace wyn {
namespace WYN_FILE_LOCAL {

using Range = FreeRangeTable::Range;

// Ranges run from start up to end, without end itself, so releasing 5 bytes at 10 touches {0, 10}
// and gives {0, 15}; 40 bytes reach 50 and join both sides into {0, 60}.
TEST(FreeRangeTable, ReleasedRangesMergeWithTheirNeighbours) {
    struct Case {
        const char* name;
        std::vector<Range> before;
        uint32_t start, size;
        std::vector<Range> after;
    };
    const std::vector<Case> cases = {
        {"alone", {{0, 10}, {50, 60}}, 20, 10, {{0, 10}, {20, 30}, {50, 60}}},
        {"joins the one before", {{0, 10}, {50, 60}}, 10, 5, {{0, 15}, {50, 60}}},
        {"joins the one after", {{0, 10}, {50, 60}}, 45, 5, {{0, 10}, {45, 60}}},
        {"closes the gap", {{0, 10}, {50, 60}}, 10, 40, {{0, 60}}},
        {"before everything", {{50, 60}}, 0, 10, {{0, 10}, {50, 60}}},
        {"after everything", {{0, 10}}, 100, 10, {{0, 10}, {100, 110}}},
        {"into an empty table", {}, 7, 3, {{7, 10}}},
    };
    for (const Case& c : cases) {
        FreeRangeTable t(50);
        for (const Range& r : c.before) ASSERT_TRUE(t.Release(r.start, r.Size()));
        EXPECT_TRUE(t.Release(c.start, c.size)) << c.name;
        EXPECT_EQ(t.Ranges(), c.after) << c.name;
    }
}

// Any overlap is refused and leaves the table as it was; so is a range whose end would pass 2^32,
// since 0xFFFFFFF0 plus 0x20 wraps.
TEST(FreeRangeTable, OverlappingReleaseIsRefused) {
    FreeRangeTable t(50);
    ASSERT_TRUE(t.Release(100, 100));
    EXPECT_FALSE(t.Release(150, 10));
    EXPECT_FALSE(t.Release(90, 20));
    EXPECT_FALSE(t.Release(199, 5));
    EXPECT_FALSE(t.Release(0xFFFFFFF0u, 0x20));
    EXPECT_EQ(t.Ranges(), (std::vector<Range>{{100, 200}}));
}

// Take picks the lowest range large enough: 10 skips {0, 8} and takes 20 from {20, 50}, leaving
// {30, 50}, which the later 20-byte request empties.
TEST(FreeRangeTable, FirstFitFromTheStartOfARange) {
    FreeRangeTable t(50);
    t.Release(0, 8);
    t.Release(20, 30);
    t.Release(100, 100);
    EXPECT_EQ(t.Take(10), 20u);
    EXPECT_EQ(t.Take(8), 0u);
    EXPECT_EQ(t.Take(20), 30u);
    EXPECT_EQ(t.Ranges(), (std::vector<Range>{{100, 200}}));
    EXPECT_FALSE(t.Take(101).has_value());
    // Freeing and taking the same size reuses the range.
    t.Release(30, 20);
    EXPECT_EQ(t.Take(20), 30u);
}

// With room for three ranges, a fourth evicts the smallest, even when that is the newcomer; the
// lost sizes add up, 5 and then 2 for 7.
TEST(FreeRangeTable, FullTableKeepsItsBoundAndTheLargerRanges) {
    FreeRangeTable t(3);
    t.Release(0, 10);
    t.Release(100, 5);
    t.Release(200, 30);
    t.Release(300, 20);  // the 5-byte range goes
    EXPECT_EQ(t.Ranges(), (std::vector<Range>{{0, 10}, {200, 230}, {300, 320}}));
    EXPECT_EQ(t.LostBytes(), 5u);
    t.Release(400, 2);  // smaller than all: dropped itself
    EXPECT_EQ(t.Ranges().size(), 3u);
    EXPECT_EQ(t.LostBytes(), 7u);
    t.Release(10, 5);  // merging needs no new slot
    EXPECT_EQ(t.Ranges().front(), (Range{0, 15}));
}

}  // namespace
}  // namespace wyn
