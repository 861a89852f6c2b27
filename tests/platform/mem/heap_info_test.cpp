/*
 * Tests HeapInfo, whose free and largest-block figures move with Take and Give and can be
 * overridden by SetFigures.
 */
#include "platform/mem/heap_info.h"

#include <gtest/gtest.h>

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(HeapInfo, FiguresMoveWithAllocationsAndCanBeSetSmall) {
    HeapInfo heap;
    EXPECT_GE(heap.LargestBlock(), 1024u * 1024u) << "large by default";
    heap.SetFigures(200000, 102399);
    EXPECT_EQ(heap.FreeBytes(), 200000u);
    EXPECT_EQ(heap.LargestBlock(), 102399u);
    // 102400 is one byte over the largest block of 102399, so Take refuses although 200000 bytes
    // are free.
    EXPECT_FALSE(heap.Take(102400));
    EXPECT_EQ(heap.FreeBytes(), 200000u) << "a refused allocation books nothing";
    ASSERT_TRUE(heap.Take(100000));
    EXPECT_EQ(heap.FreeBytes(), 100000u);
    EXPECT_LE(heap.LargestBlock(), heap.FreeBytes());
    heap.Give(100000);
    EXPECT_EQ(heap.FreeBytes(), 200000u);
    EXPECT_EQ(heap.UsedBytes(), 0u);
    // Called with one figure, SetFigures makes the largest block that figure.
    heap.SetFigures(5000);
    EXPECT_EQ(heap.LargestBlock(), 5000u);
}

}  // namespace
}  // namespace wyn
