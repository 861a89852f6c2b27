/*
 * Exercises a list of items kept in virtual memory. AddToList stores an item block and a node for
 * it, GetListItem moves the list's current position and copies an item out, and DeleteList frees
 * the blocks. Fetch counts block reads through vm.Reads() to show whether a move starts from the
 * first node, the last node or the current one. Fatal reports and exits recorded by the host show
 * how errors are handled. Most tests share a fixture whose list is initialised in SetUp and
 * deleted in TearDown; the last two build their own host to vary the backing store or the heap
 * limit.
 */
#include "common/item_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vmem_fixture.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

using test::VmemHost;

// Stores the int32 as four raw bytes. ASSERT_TRUE inside this void helper returns only from the
// helper, not from the calling test.
void AddNumber(VirtualMemory& vm, List& list, int32_t value) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    ASSERT_TRUE(AddToList(vm, list, raw, 4));
}

// Item n's value, and how many blocks the fetch copied out of virtual memory.
std::pair<int32_t, uint64_t> Fetch(VirtualMemory& vm, List& list, int32_t n) {
    // The read count is taken as a difference, so earlier traffic such as Fill is excluded. The
    // value stays -1 unless GetListItem returns exactly 4 bytes.
    const uint64_t before = vm.Reads();
    int32_t value = -1;
    uint8_t raw[4];
    if (GetListItem(vm, list, n, raw) == 4) std::memcpy(&value, raw, 4);
    return {value, vm.Reads() - before};
}

class ItemListTest : public ::testing::Test {
protected:
    // The arguments are the same pair the store test passes as xms and ems: extended memory on,
    // expanded memory off.
    VmemHost h{true, false};
    VirtualMemory& vm = *h.vm;
    List list;
    void SetUp() override { InitList(list, "Test List"); }
    // TearDown deletes the list even when a test has already done so; DeleteListFreesEveryBlock
    // shows that a second delete reports nothing.
    void TearDown() override { DeleteList(vm, list); }
    void Fill(int n) {
        // Item i holds i times 10, so a returned value identifies which item came back.
        for (int i = 1; i <= n; ++i) AddNumber(vm, list, i * 10);
    }
};

TEST_F(ItemListTest, AddingMakesTheNewItemCurrent) {
    EXPECT_EQ(ListCount(list), 0);
    EXPECT_TRUE(list.first.Empty() && list.last.Empty() && list.current.Empty());
    Fill(3);
    EXPECT_EQ(ListCount(list), 3);
    // Adding leaves the newest item current, so CurItemNo equals the count and current equals
    // last.
    EXPECT_EQ(list.CurItemNo, 3);
    EXPECT_EQ(list.current, list.last);
    EXPECT_EQ(list.first.size, kListNodeBytes);
    // A jump to the first item walks nothing: one node and one item block are read.
    EXPECT_EQ(Fetch(vm, list, 1), (std::pair<int32_t, uint64_t>{10, 2}));
    EXPECT_EQ(list.CurItemNo, 1);
    // One step forwards: the current node, the next one, the item.
    EXPECT_EQ(Fetch(vm, list, 2), (std::pair<int32_t, uint64_t>{20, 3}));
    EXPECT_EQ(list.CurItemNo, 2);
}

TEST_F(ItemListTest, MovesTakeTheShortestWay) {
    Fill(100);
    // Starting from item 10, each later move can begin from the first item, the last item or the
    // current one.
    ASSERT_EQ(Fetch(vm, list, 10).first, 100);
    struct Step {
        int32_t n;
        uint64_t nodeReads;  // nodes visited on the way
    };
    // From 10: 95 starts at the last item and steps back 5; 10 again starts at the
    // first; 4 starts at the first; 10 walks forward 6; 7 steps back 3 from 10.
    const Step steps[] = {{95, 6}, {10, 10}, {4, 4}, {10, 7}, {7, 4}, {100, 0}, {99, 2}, {1, 0}};
    // Worked case: going from 10 to 95, the last item is nearer than 85 forward steps. The move
    // reads node 100 and then 99 down to 95, six nodes, plus one item read, seven reads in all.
    for (const Step& s : steps) {
        const auto [value, reads] = Fetch(vm, list, s.n);
        EXPECT_EQ(value, s.n * 10) << s.n;
        EXPECT_EQ(list.CurItemNo, s.n);
        // A jump reads the node once it arrives; a walk already holds it.
        EXPECT_EQ(reads, (s.nodeReads == 0 ? 1 : s.nodeReads) + 1) << s.n;
    }
    EXPECT_EQ(h.fatal.Reports(), 0);
}

TEST_F(ItemListTest, ReadingInOrderCostsOneStepPerItem) {
    Fill(50);
    uint64_t reads = 0;
    for (int32_t n = 1; n <= 50; ++n) {
        const auto [value, r] = Fetch(vm, list, n);
        ASSERT_EQ(value, n * 10);
        reads += r;
    }
    // A walk in order stays within three block reads per item, the cost of a single forward step
    // measured above.
    EXPECT_LE(reads, 50u * 3u);
}

TEST_F(ItemListTest, NumbersOutsideTheListGiveTheLastItem) {
    Fill(5);
    Fetch(vm, list, 2);
    // Each out-of-range number (zero, past the count, negative) returns 50, the last item's value.
    // The current item stays at 2, and no fatal report is made, unlike MoveToItemNumber further
    // down.
    for (int32_t n : {0, 6, -3, 1000000}) {
        EXPECT_EQ(Fetch(vm, list, n).first, 50) << n;
        EXPECT_EQ(list.CurItemNo, 2) << "the current item stays";
    }
    EXPECT_EQ(h.fatal.Reports(), 0);
}

TEST_F(ItemListTest, EmptyListLeavesTheBufferAlone) {
    uint8_t buffer[4] = {1, 2, 3, 4};
    uint16_t size = 77;
    for (int32_t n : {0, 1, 2}) {
        // With no items, every number returns 0 and sets the size to 0; the buffer keeps its
        // bytes.
        EXPECT_EQ(GetListItem(vm, list, n, buffer, &size), 0);
        EXPECT_EQ(size, 0);
    }
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[3], 4);
}

TEST_F(ItemListTest, ItemsOfEveryLengthNeverOverrunTheBuffer) {
    // Length-prefixed strings of exactly their length + 1 bytes.
    std::vector<std::string> lines = {"", "a", "archive viewer line", std::string(255, 'z')};
    for (const std::string& s : lines) {
        std::string item(1, static_cast<char>(s.size()));
        item += s;
        ASSERT_TRUE(AddToList(vm, list, item.data(), static_cast<uint16_t>(item.size())));
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<uint8_t> space(300, 0xAB);
        uint16_t full = 0;
        const auto n = static_cast<int32_t>(i + 1);
        // A 16-byte span caps the copy, while full reports the item's whole length. The
        // 255-character line is 256 bytes, so 16 are copied and 256 is reported, and byte 16 keeps
        // its 0xAB fill.
        const uint16_t got = GetListItem(vm, list, n, std::span<uint8_t>(space).first(16), &full);
        EXPECT_EQ(full, lines[i].size() + 1);
        EXPECT_EQ(got, std::min<size_t>(16, full));
        EXPECT_EQ(space[0], lines[i].size());
        EXPECT_EQ(space[16], 0xAB) << "nothing beyond the capacity given";
        std::vector<uint8_t> all(256);
        // 256 bytes holds the longest item: 255 characters plus the length byte.
        EXPECT_EQ(GetListItem(vm, list, n, all), full);
        EXPECT_EQ(std::string(all.begin() + 1, all.begin() + full), lines[i]);
    }
}

TEST_F(ItemListTest, MovingOutsideTheListIsSeriousButNotFatal) {
    Fill(4);
    // Asking for item 9 of 4 records fatal number 410 with this cause but no exit, and the current
    // item becomes the last one.
    MoveToItemNumber(vm, list, 9);
    EXPECT_EQ(h.fatal.LastNumber(), 410);
    EXPECT_EQ(h.fatal.LastCause(), "List.CurItemNo <> Number");
    EXPECT_TRUE(h.exits.empty());
    EXPECT_EQ(list.CurItemNo, 4);
    EXPECT_EQ(Fetch(vm, list, 3).first, 30) << "the list still works";

    List empty;
    InitList(empty, "Empty");
    const int reports = h.fatal.Reports();
    // An empty list moved to 0 records nothing.
    MoveToItemNumber(vm, empty, 0);
    EXPECT_EQ(h.fatal.Reports(), reports);
}

TEST_F(ItemListTest, BrokenChainIsError410) {
    Fill(10);
    ASSERT_EQ(Fetch(vm, list, 2).first, 20);
    // Cut the chain after item 2.
    uint8_t raw[kListNodeBytes];
    ASSERT_TRUE(vm.GetFromVMem(list.current, raw, kListNodeBytes));
    EncodeVPointer(VPointer{}, raw + kVPointerBytes);
    ASSERT_TRUE(vm.MoveToVMem(raw, list.current, kListNodeBytes));

    uint8_t buffer[4] = {9, 9, 9, 9};
    // Item 4 is 2 steps forward of item 2, nearer than either end, so the walk meets the cut. It
    // returns 0, records 410, and leaves both the buffer and the current item alone.
    EXPECT_EQ(GetListItem(vm, list, 4, buffer), 0);
    EXPECT_EQ(h.fatal.LastNumber(), 410);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(list.CurItemNo, 2);
    // Items past the cut are still reached from the last item.
    EXPECT_EQ(Fetch(vm, list, 8).first, 80);
}

TEST_F(ItemListTest, DeleteListFreesEveryBlock) {
    Fill(40);
    // Forty items put bytes in extended memory; deleting must bring the count back to 0.
    EXPECT_GT(vm.XmsBytes(), 0u);
    DeleteList(vm, list);
    EXPECT_EQ(vm.XmsBytes(), 0u);
    EXPECT_EQ(ListCount(list), 0);
    EXPECT_EQ(list.CurItemNo, 0);
    EXPECT_TRUE(list.first.Empty() && list.last.Empty() && list.current.Empty());
    // A second delete on the emptied list changes nothing and reports nothing.
    DeleteList(vm, list);
    EXPECT_EQ(ListCount(list), 0);
    EXPECT_EQ(h.fatal.Reports(), 0);
}

// Heap-only with both stores on shows the scope keeps blocks out of XMS and EMS. With neither
// store, 400 items of 200 bytes are expected to put the swap file in use.
TEST(ItemList, WorksOverEveryStore) {
    struct Case {
        const char* name;
        bool xms, ems, heapOnly;
    };
    const Case cases[] = {
        {"extended memory", true, false, false},
        {"expanded memory", false, true, false},
        {"heap, then the swap file", false, false, false},
        {"heap only", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VmemHost h(c.xms, c.ems);
        VirtualMemory& vm = *h.vm;
        List list;
        InitList(list, "Archive Viewer");
        {
            // The scope lives in an optional that ends with this block, so only the adds run
            // heap-only and the reads below run without it.
            std::optional<HeapOnlyScope> heapOnly;
            if (c.heapOnly) heapOnly.emplace(vm);
            for (int i = 0; i < 400; ++i) {
                // Every byte of item i is i mod 256, so checking the first and last bytes confirms
                // both which item came back and that it was copied in full.
                std::vector<uint8_t> item(200, static_cast<uint8_t>(i));
                ASSERT_TRUE(AddToList(vm, list, item.data(), 200));
            }
        }
        for (int32_t n : {1, 400, 200, 37, 399, 2}) {
            std::vector<uint8_t> back(200);
            ASSERT_EQ(GetListItem(vm, list, n, back), 200);
            EXPECT_EQ(back[0], static_cast<uint8_t>(n - 1));
            EXPECT_EQ(back[199], static_cast<uint8_t>(n - 1));
        }
        if (!c.xms && !c.ems) {
            EXPECT_TRUE(vm.SwapFileInUse());
        }
        if (c.heapOnly) {
            EXPECT_EQ(vm.XmsBytes() + vm.EmsBytes(), 0u);
        }
        DeleteList(vm, list);
        // All four counters at 0 means deletion left no block in any store.
        EXPECT_EQ(vm.HeapBytes() + vm.XmsBytes() + vm.EmsBytes() + vm.SwapBytes(), 0u);
        EXPECT_EQ(h.fatal.Reports(), 0);
    }
}

TEST(ItemList, NoMemoryForAnItemLeavesTheListAsItWas) {
    VmemHost h(false, false);
    // With a swap directory that cannot be used, the heap figure set below is the only room there
    // is.
    h.vm->SetSwapDir("/nonexistent-wyn-dir");
    VirtualMemory& vm = *h.vm;
    List list;
    InitList(list, "Selected List");
    AddNumber(vm, list, 1);
    const uint32_t used = vm.HeapBytes();
    // Room for the item block but not for its node.
    h.heap.SetFigures(30);
    const uint8_t item[10] = {};
    // The failed add records exit 144 once, keeps the count at 1, and gives back the item block it
    // had already taken.
    EXPECT_FALSE(AddToList(vm, list, item, 10));
    EXPECT_EQ(h.exits, std::vector<int>{144});
    EXPECT_EQ(ListCount(list), 1);
    EXPECT_EQ(vm.HeapBytes(), used) << "the item block was given back";
    // With room restored, adding and reading work again on the same list.
    h.heap.SetFigures(1000);
    AddNumber(vm, list, 2);
    uint8_t raw[4];
    ASSERT_EQ(GetListItem(vm, list, 1, raw), 4);
    DeleteList(vm, list);
    EXPECT_EQ(vm.HeapBytes(), 0u);
}

}  // namespace
}  // namespace wyn
