/*
 * Keeps a search over the decoder's ring. Start must come first: it lays out the blanks and the
 * first bytes. Each Step then slides the window one byte.
 */
#include "fm/crypt/lzss_trees.h"

namespace wyn::lzss {

Found RingSearch::Start(const uint8_t* first, int count) {
    text_.fill(0);
    for (int i = 0; i < N - F; ++i) text_[i] = ' ';
    if (count > 0) std::memcpy(&text_[N - F], first, static_cast<size_t>(count));
    trees_.Clear();
    trees_.Untracked(0, N);
    for (int i = 1; i <= F; ++i) trees_.Insert(text_.data(), N - F - i);
    return trees_.Insert(text_.data(), N - F);
}

Found RingSearch::Step(uint64_t step, const uint8_t* next) {
    // Step 1 gives slot 0: the oldest position leaves the trees and its byte is replaced by the
    // new one, mirrored past N when it is among the first F - 1. Then position N - F + 1 is
    // inserted.
    const int s = static_cast<int>((step - 1) & (N - 1));
    trees_.Delete(s);
    if (next != nullptr) {
        text_[s] = *next;
        if (s < F - 1) text_[s + N] = *next;
    }
    return trees_.Insert(text_.data(), static_cast<int>((N - F + step) & (N - 1)));
}

}  // namespace wyn::lzss
