#include "fm/operations/find_text.h"

#include <algorithm>

namespace wyn {

TextFinder::TextFinder(std::string_view text, bool caseSensitive) : text_(text), finder_(text_, !caseSensitive) {}

bool TextFinder::Feed(const uint8_t* data, size_t n) {
    const size_t m = text_.size();
    if (m == 0) return true;
    bool found = false;
    if (!carry_.empty()) {
        // Only a match that starts in the carry and ends in this block is new here.
        seam_.assign(carry_.begin(), carry_.end());
        seam_.insert(seam_.end(), data, data + std::min(n, m - 1));
        found = Search(seam_.data(), seam_.size());
    }
    if (!found) found = Search(data, n);
    // The carry is the last m-1 bytes of everything seen so far, so a block
    // shorter than the text still leaves the bytes before it in the carry.
    if (m > 1) {
        if (n >= m - 1) {
            carry_.assign(data + n - (m - 1), data + n);
        } else {
            carry_.insert(carry_.end(), data, data + n);
            if (carry_.size() > m - 1) carry_.erase(carry_.begin(), carry_.end() - static_cast<ptrdiff_t>(m - 1));
        }
    }
    return found;
}

}  // namespace wyn
