#include "fm/ops/find_text.h"

#include <algorithm>

namespace wyn {

TextFinder::TextFinder(std::string_view text, bool caseSensitive) {
    for (size_t c = 0; c < 256; ++c) {
        const bool lower = c >= 'a' && c <= 'z';
        fold_[c] = static_cast<uint8_t>(!caseSensitive && lower ? c - 'a' + 'A' : c);
    }
    for (const char ch : text) needle_.push_back(fold_[static_cast<uint8_t>(ch)]);
    const size_t m = needle_.size();
    skip_.fill(m);
    // A byte's skip is looked up through the fold table, so both cases of a letter share one entry.
    for (size_t i = 0; i + 1 < m; ++i) skip_[needle_[i]] = m - 1 - i;
}

bool TextFinder::Search(const uint8_t* data, size_t n) const {
    const size_t m = needle_.size();
    if (m == 0 || n < m) return false;
    const uint8_t last = needle_[m - 1];
    size_t pos = 0;
    while (pos <= n - m) {
        const uint8_t c = fold_[data[pos + m - 1]];
        if (c == last) {
            size_t i = 0;
            while (i + 1 < m && fold_[data[pos + i]] == needle_[i]) ++i;
            if (i + 1 >= m) return true;
        }
        pos += skip_[c];
    }
    return false;
}

bool TextFinder::Feed(const uint8_t* data, size_t n) {
    const size_t m = needle_.size();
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
