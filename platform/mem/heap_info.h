// The heap figures the programs test before large allocations (free bytes and
// the largest free block, as a DOS program's heap reports them). Blocks the
// programs keep "on the heap" are booked here so the figures move; tests set
// the figures small to reach the insufficient-memory paths.
#pragma once

#include <cstdint>
#include <limits>

namespace wyn {

class HeapInfo {
public:
    static constexpr uint32_t kDefaultFreeBytes = 64u * 1024u * 1024u;

    explicit HeapInfo(uint32_t freeBytes = kDefaultFreeBytes) : free_(freeBytes) {}

    uint32_t FreeBytes() const { return free_; }
    // The largest block one allocation can get: the free bytes, unless the heap is
    // fragmented (SetFigures with a smaller largest block).
    uint32_t LargestBlock() const { return free_ < largestCap_ ? free_ : largestCap_; }
    uint32_t UsedBytes() const { return used_; }

    // Sets both figures; the largest block never exceeds the free bytes.
    void SetFigures(uint32_t freeBytes, uint32_t largestBlock) {
        free_ = freeBytes;
        largestCap_ = largestBlock;
    }
    void SetFigures(uint32_t freeBytes) { SetFigures(freeBytes, std::numeric_limits<uint32_t>::max()); }

    // Books an allocation; false (and nothing booked) when no free block is that large.
    bool Take(uint32_t bytes) {
        if (bytes > LargestBlock()) return false;
        free_ -= bytes;
        if (largestCap_ != std::numeric_limits<uint32_t>::max()) largestCap_ -= bytes < largestCap_ ? bytes : largestCap_;
        used_ += bytes;
        return true;
    }
    // Returns a booked allocation.
    void Give(uint32_t bytes) {
        if (bytes > used_) bytes = used_;
        used_ -= bytes;
        free_ = free_ > std::numeric_limits<uint32_t>::max() - bytes ? std::numeric_limits<uint32_t>::max() : free_ + bytes;
    }

private:
    uint32_t free_;
    uint32_t largestCap_ = std::numeric_limits<uint32_t>::max();
    uint32_t used_ = 0;
};

}  // namespace wyn
