// What a search of a LineFile looks for, and the sieve that finds the places
// in the file's raw bytes where it may match.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/byte_scan.h"

namespace wyn {

struct LineSearch {
    std::string_view text;  // holds no CR or LF
    bool ignoreCase = false;  // ASCII letters match in either case
    // The lines are judged as shown, with TABs expanded to blanks: a run of
    // blanks in the text may then stand for TABs in the file as well.
    bool blanksMayBeTabs = false;
};

// Finds, a vector register at a time, the places of the raw bytes where a
// search text may match. The longest run of the text without blanks is looked
// for in bulk; the bytes around each hit are then compared with the rest of
// the text, a run of blanks accepting blanks and TABs that could expand to it.
// The sieve lets through every true match (and a few that are not, which the
// caller's own test of the line throws out).
class SearchSieve {
public:
    explicit SearchSieve(const LineSearch& search);
    // False for a text made only of blanks (any TAB might match it): no sieve.
    bool Usable() const { return anchorLength_ > 0; }
    // The longest number of bytes a match can span (a byte never shows as less than one column).
    size_t Span() const { return text_.size(); }
    // A position inside the first possible match found at or after from in
    // p[0, n) (the start of its longest run without blanks), or n. Bytes outside
    // p[0, n) are unknown and taken as matching.
    size_t Next(const uint8_t* p, size_t n, size_t from) const;

private:
    bool Fits(const uint8_t* p, size_t n, size_t at) const;
    bool Same(uint8_t a, uint8_t b) const;

    std::string_view text_;
    bool ignoreCase_;
    bool tabs_;
    size_t anchorPos_ = 0, anchorLength_ = 0;
    NeedleFinder finder_;
};

}  // namespace wyn
