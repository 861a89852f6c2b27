// The free space of a growing store (the swap file, the extended-memory block)
// as a bounded table of byte ranges sorted by offset. Allocation is first fit
// from a range's start; a released range is merged with the ranges it touches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wyn {

class FreeRangeTable {
public:
    struct Range {
        uint32_t start;
        uint32_t end;  // one past the last free byte
        uint32_t Size() const { return end - start; }
        bool operator==(const Range&) const = default;
    };

    explicit FreeRangeTable(size_t maxRanges) : max_(maxRanges) {}

    // The start of size bytes taken from the first range large enough.
    std::optional<uint32_t> Take(uint32_t size);
    // Gives [start, start+size) back. False (nothing changed) when the range
    // wraps or overlaps free space, which only a stale handle can cause. When
    // the table is full and nothing merges, the smallest range is dropped so
    // the table keeps its bound; its bytes stay unused until the store goes.
    bool Release(uint32_t start, uint32_t size);

    const std::vector<Range>& Ranges() const { return ranges_; }
    uint32_t LostBytes() const { return lost_; }
    void Clear() {
        ranges_.clear();
        lost_ = 0;
    }

private:
    size_t max_;
    std::vector<Range> ranges_;
    uint32_t lost_ = 0;
};

}  // namespace wyn
