/*
 * Keeps free space as sorted, non-overlapping ranges. Take carves bytes from the front of the
 * first range that fits. Release checks a returned range against its neighbours and then merges it
 * with them or inserts it. When the table is at its bound and nothing merges, the larger of the
 * new range and the smallest existing range is kept.
 */
#include "common/free_ranges.h"

#include <algorithm>

namespace wyn {

std::optional<uint32_t> FreeRangeTable::Take(uint32_t size) {
    for (size_t i = 0; i < ranges_.size(); ++i) {
        Range& r = ranges_[i];
        // A zero size fits the first range and returns its start with nothing taken; an empty
        // table gives nullopt.
        if (r.Size() < size) continue;
        const uint32_t at = r.start;
        r.start += size;
        if (r.start == r.end) ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(i));
        return at;
    }
    return std::nullopt;
}

bool FreeRangeTable::Release(uint32_t start, uint32_t size) {
    if (size == 0) return true;
    if (start > UINT32_MAX - size) return false;
    const uint32_t end = start + size;
    // First range that starts at or after the released one.
    auto next = std::lower_bound(ranges_.begin(), ranges_.end(), start,
                                 [](const Range& r, uint32_t s) { return r.start < s; });
    const bool hasNext = next != ranges_.end();
    const bool hasPrev = next != ranges_.begin();
    // The released bytes must not reach into the next free range or start inside the previous one.
    if (hasNext && next->start < end) return false;
    if (hasPrev && std::prev(next)->end > start) return false;

    const bool joinPrev = hasPrev && std::prev(next)->end == start;
    const bool joinNext = hasNext && next->start == end;
    // Example: with [0,10) and [20,30), releasing 10 bytes at 10 joins all three into [0,30).
    if (joinPrev && joinNext) {
        // Closes the gap between two ranges: they become one.
        std::prev(next)->end = next->end;
        ranges_.erase(next);
    } else if (joinPrev) {
        std::prev(next)->end = end;
    } else if (joinNext) {
        next->start = start;
    } else if (ranges_.size() < max_) {
        ranges_.insert(next, Range{start, end});
    } else {
        // Full: keep the larger ranges.
        auto smallest = std::min_element(ranges_.begin(), ranges_.end(),
                                         [](const Range& a, const Range& b) { return a.Size() < b.Size(); });
        // On a tie the existing range is kept, and the released bytes are counted as lost.
        if (smallest == ranges_.end() || smallest->Size() >= size) {
            lost_ += size;
        } else {
            lost_ += smallest->Size();
            ranges_.erase(smallest);
            auto at = std::lower_bound(ranges_.begin(), ranges_.end(), start,
                                       [](const Range& r, uint32_t s) { return r.start < s; });
            ranges_.insert(at, Range{start, end});
        }
    }
    return true;
}

}  // namespace wyn
