/*
 * Tests ExpandedMemory: a pool of pages given out to handles, and a frame of physical pages
 * through which one logical page of a handle is seen at a time. Freeing or shrinking a handle
 * removes any mapping of its pages, and the version setting decides whether resizing and naming
 * are allowed.
 */
#include "platform/mem/ems.h"

#include <gtest/gtest.h>

#include <cstring>

namespace wyn {
namespace WYN_FILE_LOCAL {

TEST(ExpandedMemory, AbsentUntilSwitchedOn) {
    ExpandedMemory ems;
    uint16_t h = 0;
    EXPECT_FALSE(ems.Present());
    // Until SetPresent(true), allocation answers kEmsMalfunction.
    EXPECT_EQ(ems.Allocate(1, h), kEmsMalfunction);
    ems.SetPresent(true);
    EXPECT_EQ(ems.Allocate(1, h), kEmsOk);
}

TEST(ExpandedMemory, FrameShowsTheMappedLogicalPage) {
    ExpandedMemory ems(8);
    ems.SetPresent(true);
    uint16_t h = 0;
    ASSERT_EQ(ems.Allocate(3, h), kEmsOk);
    EXPECT_EQ(ems.FreePages(), 5);
    // An unmapped physical page shows as an empty span.
    EXPECT_TRUE(ems.FramePage(0).empty()) << "nothing mapped yet";

    ASSERT_EQ(ems.MapPage(0, h, 2), kEmsOk);
    std::memcpy(ems.FramePage(0).data() + 100, "page two", 8);
    ASSERT_EQ(ems.MapPage(0, h, 1), kEmsOk);
    // Physical page 0 now shows logical page 1, not the text written through page 2.
    EXPECT_NE(std::memcmp(ems.FramePage(0).data() + 100, "page two", 8), 0);
    // The same logical page through another physical page shows the same bytes.
    ASSERT_EQ(ems.MapPage(3, h, 2), kEmsOk);
    EXPECT_EQ(std::memcmp(ems.FramePage(3).data() + 100, "page two", 8), 0);
    EXPECT_EQ(ems.FramePage(3).size(), ExpandedMemory::kPageSize);

    // Physical pages 0 to 3 exist and h owns logical pages 0 to 2; h + 1 was never allocated.
    // Mapping logical page 0xFFFF unmaps physical page 3.
    EXPECT_EQ(ems.MapPage(4, h, 0), kEmsPhysicalPageRange);
    EXPECT_EQ(ems.MapPage(0, h, 3), kEmsLogicalPageRange);
    EXPECT_EQ(ems.MapPage(0, static_cast<uint16_t>(h + 1), 0), kEmsInvalidHandle);
    ASSERT_EQ(ems.MapPage(3, h, 0xFFFF), kEmsOk);
    EXPECT_TRUE(ems.FramePage(3).empty());

    ASSERT_EQ(ems.Free(h), kEmsOk);
    EXPECT_TRUE(ems.FramePage(0).empty()) << "freeing a handle unmaps its pages";
    EXPECT_EQ(ems.FreePages(), 8);
}

TEST(ExpandedMemory, PageCountsAndErrors) {
    ExpandedMemory ems(4);
    ems.SetPresent(true);
    uint16_t h = 0, g = 0;
    // Zero pages is an error. Five exceed the 4-page pool, and after 3 are taken, 2 fail for lack
    // of free pages rather than as too many.
    EXPECT_EQ(ems.Allocate(0, h), kEmsZeroPages);
    EXPECT_EQ(ems.Allocate(5, h), kEmsTooManyPages);
    ASSERT_EQ(ems.Allocate(3, h), kEmsOk);
    EXPECT_EQ(ems.Allocate(2, g), kEmsNoFreePages);
    EXPECT_EQ(ems.Reallocate(h, 5), kEmsTooManyPages);
    // Growing to 4 uses the last free page. Shrinking to 2 gives back logical pages 2 and 3, so
    // the mapping of 3 at physical page 1 goes.
    ASSERT_EQ(ems.Reallocate(h, 4), kEmsOk);
    EXPECT_EQ(ems.FreePages(), 0);
    ASSERT_EQ(ems.MapPage(1, h, 3), kEmsOk);
    ASSERT_EQ(ems.Reallocate(h, 2), kEmsOk);
    EXPECT_TRUE(ems.FramePage(1).empty()) << "a page given back is no longer shown";
    EXPECT_EQ(ems.HandlePages(h), 2);
    EXPECT_EQ(ems.FreePages(), 2);
}

TEST(ExpandedMemory, OlderVersionsCannotResizeOrNameHandles) {
    ExpandedMemory ems;
    ems.SetPresent(true);
    // Version 0x32 refuses Reallocate and SetHandleName. At 0x40 naming works, and a name longer
    // than 8 characters keeps its first 8.
    ems.SetVersion(0x32);
    uint16_t h = 0;
    ASSERT_EQ(ems.Allocate(2, h), kEmsOk);
    EXPECT_EQ(ems.Reallocate(h, 3), kEmsUnsupported);
    EXPECT_EQ(ems.SetHandleName(h, "AVMTHEAP"), kEmsUnsupported);
    ems.SetVersion(0x40);
    EXPECT_EQ(ems.SetHandleName(h, "AVMTHEAPXX"), kEmsOk);
    EXPECT_EQ(ems.HandleName(h), "AVMTHEAP");
}

}  // namespace
}  // namespace wyn
