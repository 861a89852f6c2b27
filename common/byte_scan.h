#include "platform/ascii_case.h"
// Bulk byte scans for the line reader: finding line ends, counting them and
// finding a search text, a vector register at a time where the CPU allows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wyn {

// Index of the first byte equal to a or b, or n when there is none.
size_t FindEither(const uint8_t* p, size_t n, uint8_t a, uint8_t b);
// Index of the first CR or LF, or n.
inline size_t FindLineEnd(const uint8_t* p, size_t n) { return FindEither(p, n, '\r', '\n'); }
// Number of bytes equal to b.
size_t CountByte(const uint8_t* p, size_t n, uint8_t b);
// Number of positions k in [1, n) where p[k - 1] is CR and p[k] is LF.
size_t CountCrLfPairs(const uint8_t* p, size_t n);

// ASCII letter case (other bytes, CP437 letters included, are left alone).

// Finds needle in p[0, n). With ignoreCase, ASCII letters match in either case.
// Returns the index of the first occurrence, or n. An empty needle is never found.
class NeedleFinder {
public:
    NeedleFinder(std::string_view needle, bool ignoreCase);
    size_t Find(const uint8_t* p, size_t n) const;
    size_t size() const { return needle_.size(); }

private:
    bool MatchesAt(const uint8_t* p) const;
    std::string_view needle_;
    bool ignoreCase_;
    size_t anchor_ = 0;      // the position in the needle searched for first (its rarest byte)
    uint8_t anchorA_ = 0, anchorB_ = 0;
};

}  // namespace wyn
