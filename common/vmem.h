// Virtual memory: blocks of up to 65535 bytes kept in extended memory, expanded
// memory, a swap file or the heap, and named by a small handle, the VPointer.
// Blocks are copied in and out whole; nobody holds an address into a store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/free_ranges.h"
#include "platform/mem/temp_file.h"

namespace wyn {

struct Host;
class FatalErrors;
class ExtendedMemory;
class ExpandedMemory;
class HeapInfo;

enum VLocation : uint8_t {
    kVHeap = 0,
    kVEms = 1,
    kVSwap = 2,
    kVXms = 3,
    kVNone = 255,
};

// 7 bytes when stored: size (16 bits), location (byte), address (32 bits), little-endian.
// Address: heap block number; EMS page number in the low word and offset in the
// page in the high word; swap file and XMS: byte offset.
struct VPointer {
    uint16_t size = 0;
    uint8_t location = kVNone;
    uint32_t address = 0;
    bool Empty() const { return size == 0 && location == kVNone; }
    bool operator==(const VPointer&) const = default;
};

constexpr size_t kVPointerBytes = 7;
void EncodeVPointer(const VPointer& p, uint8_t* out);  // writes kVPointerBytes
VPointer DecodeVPointer(const uint8_t* in);            // reads kVPointerBytes

class VirtualMemory {
public:
    static constexpr uint32_t kHeapBeforeSwap = 65535;
    static constexpr uint32_t kXmsStepKb = 64;
    static constexpr uint32_t kXmsMaxKb = 8192;
    static constexpr size_t kXmsRanges = 100;
    static constexpr uint16_t kEmsBudgetPages = 506;
    static constexpr uint16_t kEmsReservePages = 0;
    static constexpr uint16_t kEmsBlockLimit = 16383;  // a block must be smaller
    static constexpr const char* kEmsHandleName = "AVMTHEAP";
    static constexpr uint32_t kSwapStep = 65535;
    static constexpr size_t kSwapRanges = 50;

    // Uses the host's XMS, EMS and heap figures (a missing XMS or EMS is absent,
    // a missing heap is unlimited) and puts the swap file in the host's
    // temporary directory. Nothing is allocated until the first block.
    VirtualMemory(Host& host, FatalErrors& fatal);
    // Gives every store back; the swap file disappears with its descriptor.
    ~VirtualMemory();
    VirtualMemory(const VirtualMemory&) = delete;
    VirtualMemory& operator=(const VirtualMemory&) = delete;

    // Allocates size bytes (extended memory, expanded memory, swap file, heap:
    // the first that can take it). When none can: fatal error 400, false and p empty.
    // A size of 0 gives the empty VPointer.
    bool VGetMem(VPointer& p, uint16_t size);
    // Returns the block to its store and empties p. Freeing the empty VPointer
    // does nothing; a VPointer no store knows gives fatal error 401.
    void VFreeMem(VPointer& p);
    // Copies size bytes in or out (never more than the block holds). An
    // unknown VPointer gives fatal error 402 / 403; swap file I/O errors are
    // fatal errors 500, 502 and 503.
    bool MoveToVMem(const void* src, VPointer& p, uint16_t size);
    bool GetFromVMem(VPointer& p, void* dst, uint16_t size);
    // The same with the block's own size, limited to the buffer; the empty VPointer copies nothing.
    bool MoveToVMem(std::span<const uint8_t> src, VPointer& p);
    bool GetFromVMem(VPointer& p, std::span<uint8_t> dst);

    // In heap-only mode every block comes from the heap.
    bool HeapOnly() const { return heapOnly_; }
    void SetHeapOnly(bool on) { heapOnly_ = on; }

    // Where the swap file is made (a host directory).
    void SetSwapDir(std::string hostDir) { swapDir_ = std::move(hostDir); }
    const std::string& SwapDir() const { return swapDir_; }

    // Counters.
    uint32_t HeapBytes() const { return heapBytes_; }
    uint32_t XmsBytes() const { return xmsBytes_; }
    uint32_t EmsBytes() const { return emsBytes_; }
    uint32_t SwapBytes() const { return swapBytes_; }
    bool SwapFileInUse() const { return swap_.has_value(); }
    uint64_t SwapFileSize() const { return swapSize_; }
    uint32_t XmsBlockKb() const { return xmsKb_; }
    uint16_t EmsPages() const { return static_cast<uint16_t>(emsPages_.size()); }
    const FreeRangeTable& XmsFree() const { return xmsFree_; }
    const FreeRangeTable& SwapFree() const { return swapFree_; }
    // Blocks copied out so far (each costs a trip to its store).
    uint64_t Reads() const { return reads_; }

    FatalErrors& Fatal() { return fatal_; }

private:
    struct EmsPageUse {
        uint16_t lo = 0, hi = 0;  // the used part of the page
        uint32_t used = 0;        // bytes in live blocks
    };

    bool TakeXms(uint16_t size, uint32_t& address);
    bool TakeEms(uint16_t size, uint32_t& address);
    bool TakeSwap(uint16_t size, uint32_t& address);
    bool TakeHeap(uint16_t size, uint32_t& address, bool checkLargest);
    bool EmsUsable() const;
    bool EmsLocate(const VPointer& p, uint16_t length, uint8_t*& where);
    bool XmsRangeValid(const VPointer& p) const;
    bool SwapRangeValid(const VPointer& p) const;
    void ReportLoc(int number, const VPointer& p);

    FatalErrors& fatal_;
    ExtendedMemory* xms_;
    ExpandedMemory* ems_;
    HeapInfo* heap_;
    std::string swapDir_;
    bool heapOnly_ = false;

    uint32_t heapBytes_ = 0, xmsBytes_ = 0, emsBytes_ = 0, swapBytes_ = 0;
    uint64_t reads_ = 0;

    std::unordered_map<uint32_t, std::vector<uint8_t>> heapBlocks_;
    uint32_t nextHeapId_ = 1;

    uint16_t xmsHandle_ = 0;
    uint32_t xmsKb_ = 0;
    FreeRangeTable xmsFree_{kXmsRanges};

    uint16_t emsHandle_ = 0;
    bool emsAllocated_ = false;
    std::vector<EmsPageUse> emsPages_;

    std::optional<TempFile> swap_;
    uint32_t swapSize_ = 0;
    FreeRangeTable swapFree_{kSwapRanges};
};

// Heap-only mode for the life of the scope; the previous mode comes back after.
class HeapOnlyScope {
public:
    explicit HeapOnlyScope(VirtualMemory& vm) : vm_(vm), previous_(vm.HeapOnly()) { vm.SetHeapOnly(true); }
    ~HeapOnlyScope() { vm_.SetHeapOnly(previous_); }
    HeapOnlyScope(const HeapOnlyScope&) = delete;
    HeapOnlyScope& operator=(const HeapOnlyScope&) = delete;

private:
    VirtualMemory& vm_;
    bool previous_;
};

}  // namespace wyn
