// The content test of Find: looks for a text in a file read block by block.
// A match that straddles two blocks is found too: the end of each block is
// kept and searched together with the start of the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_scan.h"

namespace wyn {

class TextFinder {
public:
    // Without caseSensitive, the letters a-z and A-Z match either case (other
    // bytes, CP437 letters included, match only themselves).
    TextFinder(std::string_view text, bool caseSensitive);
    TextFinder(const TextFinder&) = delete;
    TextFinder& operator=(const TextFinder&) = delete;

    // Starts a new file.
    void Reset() { carry_.clear(); }
    // Searches the next block of the file; true when the text was found in it
    // or across the boundary with the block before.
    bool Feed(const uint8_t* data, size_t n);

    bool Empty() const { return text_.empty(); }

private:
    bool Search(const uint8_t* data, size_t n) const { return finder_.Find(data, n) < n; }

    std::string text_;
    NeedleFinder finder_;         // over text_
    std::vector<uint8_t> carry_;  // the last length-1 bytes seen
    std::vector<uint8_t> seam_;   // carry + the next block's first bytes
};

}  // namespace wyn
