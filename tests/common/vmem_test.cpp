/*
 * Tests how VirtualMemory places blocks in extended memory, expanded memory, the heap and an
 * unnamed swap file. VmemHost supplies emulated stores and a fatal report that only records exit
 * codes. Tests allocate with VGetMem, which fills in a VPointer's location, address and size. They
 * copy data with MoveToVMem and GetFromVMem, release it with VFreeMem, and destroy vm to hand
 * every store back. Store choice is steered by host switches such as presence, capacity and EMS
 * version, and by FillHeapAllowance and HeapOnlyScope. Failures show up as fatal reports and
 * recorded exit codes.
 */
#include "common/vmem.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "vmem_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::VmemHost;

// Bytes seed, seed + 7, seed + 14 and so on, wrapping at 256; e.g. Pattern(3, 1) gives 1, 8, 15.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

// Puts more than the heap allowance of virtual memory on the heap, so the swap file comes next.
void FillHeapAllowance(VmemHost& h, std::vector<VPointer>& keep) {
    // Stops once HeapBytes has passed kHeapBeforeSwap; the last 4000-byte block is the one that
    // crosses it.
    while (h.vm->HeapBytes() <= VirtualMemory::kHeapBeforeSwap) {
        keep.emplace_back();
        ASSERT_TRUE(h.vm->VGetMem(keep.back(), 4000));
        ASSERT_EQ(keep.back().location, kVHeap);
    }
}

TEST(VPointer, SevenLittleEndianBytes) {
    uint8_t raw[kVPointerBytes];
    // The size comes as two bytes, low first, then the location byte, then the address as four
    // bytes, low first.
    EncodeVPointer(VPointer{0x1234, kVXms, 0xA1B2C3D4}, raw);
    const uint8_t want[] = {0x34, 0x12, 3, 0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_TRUE(std::equal(raw, raw + 7, want));
    EXPECT_EQ(DecodeVPointer(raw), (VPointer{0x1234, kVXms, 0xA1B2C3D4}));
    EncodeVPointer(VPointer{}, raw);
    EXPECT_TRUE(DecodeVPointer(raw).Empty());
    // The empty VPointer's location byte is stored as 255.
    EXPECT_EQ(raw[2], 255);
}

TEST(VirtualMemory, EveryStoreKeepsWhatIsMovedIn) {
    struct Case {
        const char* name;
        bool xms, ems, swap;
        uint8_t where;
    };
    // XMS is chosen when both stores are present, EMS when only it is, and the heap when neither
    // is, or the swap file once the heap allowance is full.
    const Case cases[] = {
        {"extended memory", true, true, false, kVXms},
        {"expanded memory", false, true, false, kVEms},
        {"swap file", false, false, true, kVSwap},
        {"heap", false, false, false, kVHeap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VmemHost h(c.xms, c.ems);
        std::vector<VPointer> heapFill;
        if (c.swap) FillHeapAllowance(h, heapFill);
        VPointer a, b;
        ASSERT_TRUE(h.vm->VGetMem(a, 1001));
        ASSERT_TRUE(h.vm->VGetMem(b, 333));
        EXPECT_EQ(a.location, c.where);
        EXPECT_EQ(a.size, 1001);
        const std::vector<uint8_t> one = Pattern(1001, 1), two = Pattern(333, 99);
        ASSERT_TRUE(h.vm->MoveToVMem(one.data(), a, 1001));
        ASSERT_TRUE(h.vm->MoveToVMem(std::span<const uint8_t>(two), b));
        std::vector<uint8_t> back(1001, 0);
        ASSERT_TRUE(h.vm->GetFromVMem(a, back.data(), 1001));
        EXPECT_EQ(back, one);
        std::vector<uint8_t> small(100, 0xEE);
        ASSERT_TRUE(h.vm->GetFromVMem(b, std::span<uint8_t>(small)));
        EXPECT_TRUE(std::equal(small.begin(), small.end(), two.begin())) << "copies only what the buffer holds";
        // Asking for more than the block holds copies the block and no more.
        std::vector<uint8_t> big(2000, 0xEE);
        // 2000 bytes are asked for but only 333 are copied: byte 332 matches and byte 333 keeps
        // its fill.
        ASSERT_TRUE(h.vm->GetFromVMem(b, big.data(), 2000));
        EXPECT_EQ(big[332], two[332]);
        EXPECT_EQ(big[333], 0xEE);
        h.vm->VFreeMem(a);
        EXPECT_TRUE(a.Empty());
        h.vm->VFreeMem(b);
        // None of these calls reports a fatal error.
        EXPECT_TRUE(h.exits.empty());
        EXPECT_EQ(h.fatal.Reports(), 0);
    }
}

TEST(VirtualMemory, ExtendedMemoryGrowsInStepsUpToItsLimit) {
    VmemHost h(true, false);
    VPointer a, b, c;
    ASSERT_TRUE(h.vm->VGetMem(a, 3));
    ASSERT_TRUE(h.vm->VGetMem(b, 3));
    // a's 3 bytes round up to 4, so b starts at 4 and the store has handed out 8 bytes.
    EXPECT_EQ(b.address, 4u) << "sizes are rounded up to even";
    EXPECT_EQ(h.vm->XmsBytes(), 8u);
    // The first XMS block is 64 KB on a single handle.
    EXPECT_EQ(h.vm->XmsBlockKb(), 64u);
    EXPECT_EQ(h.xms.HandlesInUse(), 1);
    // 65535 rounds up to 65536; after 8 used bytes it doesn't fit in 64 KB, so the same handle
    // grows to 128.
    ASSERT_TRUE(h.vm->VGetMem(c, 65535));
    EXPECT_EQ(c.location, kVXms);
    EXPECT_EQ(h.vm->XmsBlockKb(), 128u);
    EXPECT_EQ(h.xms.HandlesInUse(), 1) << "one block, enlarged";

    // Fill the 8192 KB the store may use; the next block goes to the next store.
    std::vector<VPointer> blocks;
    // Keeps allocating while another 65536 bytes still fit within kXmsMaxKb.
    while (h.vm->XmsBytes() + 65536 <= VirtualMemory::kXmsMaxKb * 1024u) {
        blocks.emplace_back();
        ASSERT_TRUE(h.vm->VGetMem(blocks.back(), 65535));
        ASSERT_EQ(blocks.back().location, kVXms);
    }
    EXPECT_EQ(h.vm->XmsBlockKb(), VirtualMemory::kXmsMaxKb);
    VPointer over;
    // The block can't grow past the limit and there is no EMS, so the heap takes this one.
    ASSERT_TRUE(h.vm->VGetMem(over, 65535));
    EXPECT_EQ(over.location, kVHeap);
    // A small block still finds room in the free ranges below the limit.
    VPointer tiny;
    ASSERT_TRUE(h.vm->VGetMem(tiny, 2));
    EXPECT_EQ(tiny.location, kVXms);
}

TEST(VirtualMemory, ExtendedMemoryCapacityLimitsTheStore) {
    VmemHost h(true, false);
    // A 100 KB capacity allows the first 64 KB block but not the growth to 128 KB.
    h.xms.SetCapacityKb(100);
    VPointer a, b;
    ASSERT_TRUE(h.vm->VGetMem(a, 60000));
    ASSERT_TRUE(h.vm->VGetMem(b, 60000));
    EXPECT_EQ(a.location, kVXms);
    EXPECT_EQ(b.location, kVHeap) << "the block could not be enlarged to 128 KB";
}

TEST(VirtualMemory, FreedRangesAreReused) {
    for (bool swap : {false, true}) {
        SCOPED_TRACE(swap ? "swap file" : "extended memory");
        VmemHost h(!swap, false);
        std::vector<VPointer> fill;
        if (swap) FillHeapAllowance(h, fill);
        VPointer a, b, c, d;
        ASSERT_TRUE(h.vm->VGetMem(a, 500));
        ASSERT_TRUE(h.vm->VGetMem(b, 500));
        ASSERT_TRUE(h.vm->VGetMem(c, 500));
        // b's freed range is exactly 500 bytes, so d, also 500, must reuse its address.
        const uint32_t where = b.address;
        h.vm->VFreeMem(b);
        ASSERT_TRUE(h.vm->VGetMem(d, 500));
        EXPECT_EQ(d.address, where);
        // Freeing all three merges the space back into one range.
        h.vm->VFreeMem(a);
        h.vm->VFreeMem(c);
        h.vm->VFreeMem(d);
        // One range starting at 0 means all the used space merged back together.
        const FreeRangeTable& t = swap ? h.vm->SwapFree() : h.vm->XmsFree();
        ASSERT_EQ(t.Ranges().size(), 1u);
        EXPECT_EQ(t.Ranges()[0].start, 0u);
    }
}

TEST(VirtualMemory, WithoutXmsAndEmsTheHeapComesFirstThenTheSwapFile) {
    VmemHost h(false, false);
    const uint32_t heapFree = h.heap.FreeBytes();
    std::vector<VPointer> blocks;
    while (h.vm->HeapBytes() <= VirtualMemory::kHeapBeforeSwap) {
        blocks.emplace_back();
        ASSERT_TRUE(h.vm->VGetMem(blocks.back(), 1000));
        ASSERT_EQ(blocks.back().location, kVHeap);
    }
    // The loop stops at 66000, the first multiple of 1000 above kHeapBeforeSwap.
    EXPECT_EQ(h.vm->HeapBytes(), 66000u);
    EXPECT_EQ(h.heap.FreeBytes(), heapFree - 66000u) << "heap blocks move the heap figures";
    EXPECT_FALSE(h.vm->SwapFileInUse());
    VPointer s;
    ASSERT_TRUE(h.vm->VGetMem(s, 1000));
    EXPECT_EQ(s.location, kVSwap);
    // The first swap block starts the file at offset 0, and the file is one kSwapStep long.
    EXPECT_EQ(s.address, 0u);
    EXPECT_EQ(h.vm->SwapFileSize(), VirtualMemory::kSwapStep);
    // The swap file has no name: nothing in its directory, nothing in the current one.
    EXPECT_TRUE(h.swapDir.Names().empty());
    EXPECT_NE(::access("SWAPFILE.$$$", F_OK), 0);
    // A block that does not fit what is left extends the file by one step.
    VPointer t;
    // After s, only kSwapStep - 1000 bytes are free, too few for 65000, so one more step is added.
    ASSERT_TRUE(h.vm->VGetMem(t, 65000));
    EXPECT_EQ(t.location, kVSwap);
    EXPECT_EQ(t.address, 1000u) << "the new step merges with the free tail";
    EXPECT_EQ(h.vm->SwapFileSize(), 2u * VirtualMemory::kSwapStep);
    // Destroying vm frees its heap blocks and puts the host's heap figures back.
    h.vm.reset();
    EXPECT_EQ(h.heap.UsedBytes(), 0u);
    EXPECT_EQ(h.heap.FreeBytes(), heapFree);
}

TEST(VirtualMemory, UnusableSwapDirectoryFallsBackToTheHeap) {
    VmemHost h(false, false);
    // No swap file can be made here, so after the allowance the heap keeps taking blocks.
    h.vm->SetSwapDir("/nonexistent-wyn-dir");
    std::vector<VPointer> fill;
    FillHeapAllowance(h, fill);
    VPointer p;
    ASSERT_TRUE(h.vm->VGetMem(p, 100));
    EXPECT_EQ(p.location, kVHeap);
}

TEST(VirtualMemory, ExpandedMemoryBlocksLieInsideOnePage) {
    VmemHost h(false, true);
    VPointer big, limit, fits;
    // A block must fit inside one 16384-byte page: 16383 goes to the heap, and 16382 is the
    // largest that EMS takes.
    ASSERT_TRUE(h.vm->VGetMem(big, 20000));
    EXPECT_EQ(big.location, kVHeap) << "larger than a page";
    ASSERT_TRUE(h.vm->VGetMem(limit, 16383));
    EXPECT_EQ(limit.location, kVHeap);
    ASSERT_TRUE(h.vm->VGetMem(fits, 16382));
    EXPECT_EQ(fits.location, kVEms);
    EXPECT_EQ(h.ems.HandlesInUse(), 1);
    EXPECT_EQ(h.vm->EmsPages(), 1);
    VPointer next;
    ASSERT_TRUE(h.vm->VGetMem(next, 10));
    EXPECT_EQ(next.location, kVEms);
    // The low 16 bits of address hold the page; 10 bytes don't fit after 16382, so page 1 is
    // opened.
    EXPECT_EQ(next.address & 0xFFFF, 1u) << "a new page for a block that does not fit";
    EXPECT_EQ(h.vm->EmsPages(), 2);
}

TEST(VirtualMemory, Ems40GrowsANamedHandlePageByPage) {
    VmemHost h(false, true);
    std::vector<VPointer> blocks(3);
    std::vector<std::vector<uint8_t>> data;
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_TRUE(h.vm->VGetMem(blocks[i], 10000));
        data.push_back(Pattern(10000, static_cast<uint8_t>(i * 40)));
        ASSERT_TRUE(h.vm->MoveToVMem(data[i].data(), blocks[i], 10000));
    }
    EXPECT_EQ(h.vm->EmsPages(), 3);
    ASSERT_EQ(h.ems.HandlesInUse(), 1);
    // Under EMS 4.0 one handle, named and grown page by page, holds three 10000-byte blocks, one
    // per page since two can't share 16384.
    EXPECT_EQ(h.ems.HandleName(1), "AVMTHEAP");
    EXPECT_EQ(h.ems.HandlePages(1), 3);
    // Each read maps its own page into the frame.
    for (size_t i : {2u, 0u, 1u}) {
        std::vector<uint8_t> back(10000);
        ASSERT_TRUE(h.vm->GetFromVMem(blocks[i], back.data(), 10000));
        EXPECT_EQ(back, data[i]) << i;
    }
}

TEST(VirtualMemory, EmsPagesReuseSpaceFreedAtEitherEndOfTheirUsedPart) {
    VmemHost h(false, true);
    VPointer a, b, c, d, e;
    for (VPointer* p : {&a, &b, &c}) ASSERT_TRUE(h.vm->VGetMem(*p, 5000));
    // The offset within the page sits in the high 16 bits; the three blocks lie at 0, 5000 and
    // 10000.
    EXPECT_EQ(c.address >> 16, 10000u);
    h.vm->VFreeMem(a);
    // With a freed, 4000 bytes fit just below b's offset 5000, at 1000.
    ASSERT_TRUE(h.vm->VGetMem(d, 4000));
    EXPECT_EQ(d.address, 1000u << 16) << "placed just below the used part";
    h.vm->VFreeMem(c);
    // c sat at the top of the used part, so 6000 starts at 10000 again and ends at 16000, still
    // inside the page.
    ASSERT_TRUE(h.vm->VGetMem(e, 6000));
    EXPECT_EQ(e.address, 10000u << 16) << "the freed end is used again";
    EXPECT_EQ(h.vm->EmsPages(), 1);
}

TEST(VirtualMemory, OlderEmsGetsItsBudgetAtOnce) {
    for (uint16_t total : {uint16_t{100}, uint16_t{2048}}) {
        VmemHost h(false, true);
        // Version 3.2 doesn't grow the handle, so the first allocation takes min(total,
        // kEmsBudgetPages) pages at once.
        h.ems.SetVersion(0x32);
        h.ems.SetTotalPages(total);
        VPointer p;
        ASSERT_TRUE(h.vm->VGetMem(p, 100));
        EXPECT_EQ(p.location, kVEms);
        EXPECT_EQ(h.ems.HandlePages(1), std::min<uint16_t>(total, VirtualMemory::kEmsBudgetPages));
        EXPECT_EQ(h.ems.HandleName(1), "") << "names need EMS 4.0";
    }
}

TEST(VirtualMemory, EmsOutsideVersions32To40IsNotUsed) {
    for (uint8_t version : {uint8_t{0x31}, uint8_t{0x41}, uint8_t{0x3A}}) {
        VmemHost h(false, true);
        h.ems.SetVersion(version);
        VPointer p;
        ASSERT_TRUE(h.vm->VGetMem(p, 100));
        // 0x3A lies numerically between 0x32 and 0x40 and is refused as well.
        EXPECT_EQ(p.location, kVHeap) << std::hex << int{version};
    }
}

TEST(VirtualMemory, HeapOnlyModeKeepsBlocksOnTheHeapUntilRestored) {
    VmemHost h(true, true);
    VPointer inside, after;
    {
        HeapOnlyScope heapOnly(*h.vm);
        ASSERT_TRUE(h.vm->VGetMem(inside, 64));
        {
            HeapOnlyScope nested(*h.vm);
        }
        EXPECT_TRUE(h.vm->HeapOnly()) << "a nested scope restores the mode it found";
    }
    EXPECT_FALSE(h.vm->HeapOnly());
    ASSERT_TRUE(h.vm->VGetMem(after, 64));
    EXPECT_EQ(inside.location, kVHeap);
    EXPECT_EQ(after.location, kVXms);
    // Only the 64 bytes allocated inside the scope are on the heap.
    EXPECT_EQ(h.vm->HeapBytes(), 64u);
}

TEST(VirtualMemory, StoresAreGivenBackAtTheEnd) {
    VmemHost h(true, true);
    // A 64 KB XMS cap fits a but not b, so b goes to EMS; c is larger than a page, so it goes to
    // the heap.
    h.xms.SetCapacityKb(64);
    VPointer a, b, c, d;
    ASSERT_TRUE(h.vm->VGetMem(a, 60000));
    ASSERT_TRUE(h.vm->VGetMem(b, 10000));
    ASSERT_TRUE(h.vm->VGetMem(c, 20000));
    ASSERT_EQ(a.location, kVXms);
    ASSERT_EQ(b.location, kVEms);
    ASSERT_EQ(c.location, kVHeap);
    // Destroying vm must free every handle and heap byte.
    h.vm.reset();
    EXPECT_EQ(h.xms.HandlesInUse(), 0);
    EXPECT_EQ(h.ems.HandlesInUse(), 0);
    EXPECT_EQ(h.heap.UsedBytes(), 0u);
}

TEST(VirtualMemory, ExhaustedStoresEndTheProgramWithError400) {
    VmemHost h(false, false);
    h.vm->SetSwapDir("/nonexistent-wyn-dir");
    // With the heap capped at 3000 bytes and no usable swap directory, 2000 fits but 1000 more
    // does not.
    h.heap.SetFigures(3000);
    VPointer p;
    ASSERT_TRUE(h.vm->VGetMem(p, 2000));
    EXPECT_FALSE(h.vm->VGetMem(p, 1000)) << "the largest block must be bigger than the size";
    EXPECT_TRUE(p.Empty());
    // One program end, with 144, the low byte of 400.
    ASSERT_EQ(h.exits, std::vector<int>{144});
    EXPECT_NE(h.Row(9).find("Cause: Unable to allocate Virtual Memory."), std::string::npos);
    EXPECT_NE(h.Row(10).find("Info: VGetMem failure to allocate VRAM"), std::string::npos);

    // Heap-only mode has nowhere else to go either.
    HeapOnlyScope heapOnly(*h.vm);
    EXPECT_FALSE(h.vm->VGetMem(p, 1001));
    EXPECT_EQ(h.exits.size(), 2u);
}

TEST(VirtualMemory, UnknownVPointersAreFatal) {
    VmemHost h(true, false);
    // Location 9 names no store; its number and the size 5 appear in the cause text.
    VPointer bad{5, 9, 0};
    uint8_t buf[5] = {};
    EXPECT_FALSE(h.vm->MoveToVMem(buf, bad, 5));
    EXPECT_NE(h.Row(9).find("Cause: Loc = 9, size = 5"), std::string::npos);
    EXPECT_FALSE(h.vm->GetFromVMem(bad, buf, 5));
    // Moving in reports 402 and reading out 403, both deadly, giving exit codes 146 and 147.
    EXPECT_EQ(h.exits, (std::vector<int>{402 & 0xFF, 403 & 0xFF}));

    // Freeing one is serious but not deadly; the VPointer is emptied all the same.
    h.vm->VFreeMem(bad);
    EXPECT_TRUE(bad.Empty());
    EXPECT_EQ(h.fatal.LastNumber(), 401);
    EXPECT_EQ(h.exits.size(), 2u);

    // A stale copy of a freed block is refused too.
    VPointer p;
    ASSERT_TRUE(h.vm->VGetMem(p, 10));
    VPointer copy = p;
    h.vm->VFreeMem(p);
    const int reports = h.fatal.Reports();
    // The copy still names a range that is no longer allocated, so freeing it reports 401 again.
    h.vm->VFreeMem(copy);
    EXPECT_EQ(h.fatal.Reports(), reports + 1);
    EXPECT_EQ(h.fatal.LastNumber(), 401);

    // The empty VPointer is freed, filled and read without complaint.
    VPointer empty;
    // An empty VPointer passes all three calls without a report.
    h.vm->VFreeMem(empty);
    EXPECT_TRUE(h.vm->MoveToVMem(std::span<const uint8_t>(buf), empty));
    EXPECT_TRUE(h.vm->GetFromVMem(empty, std::span<uint8_t>(buf)));
    EXPECT_EQ(h.fatal.Reports(), reports + 1);
}

TEST(VirtualMemory, SwapFileErrorsAreFatal) {
    VmemHost h(false, false);
    std::vector<VPointer> fill;
    FillHeapAllowance(h, fill);
    VPointer p;
    ASSERT_TRUE(h.vm->VGetMem(p, 100));
    ASSERT_EQ(p.location, kVSwap);
    // Offset 200000 lies past what the swap file holds.
    VPointer beyond{100, kVSwap, 200000};
    uint8_t buf[100] = {};
    EXPECT_FALSE(h.vm->GetFromVMem(beyond, buf, 100));
    ASSERT_EQ(h.exits, std::vector<int>{500 & 0xFF});
    EXPECT_NE(h.Row(9).find("Cause: Return Code: 100"), std::string::npos);
    EXPECT_FALSE(h.vm->MoveToVMem(buf, beyond, 100));
    // MoveToVMem at the same bad offset reports 502.
    EXPECT_EQ(h.fatal.LastNumber(), 502);
    EXPECT_EQ(h.vm->SwapFileSize(), VirtualMemory::kSwapStep) << "a bad offset never grows the file";
}

}  // namespace
}  // namespace wyn
