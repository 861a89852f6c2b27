#include "fm/crypt/lzss_match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace wyn::lzss {
namespace {

// How many earlier positions the search looks at, nearest first. Longer walks
// buy little on real files: on source code and prose 64 steps make the stream
// 0.1-0.2% shorter than 32 at about 6% more time.
constexpr int kChainLimit = 32;
// With a match this long waiting, the next position gets a quarter of the walk...
constexpr int kGoodLength = 8;
// ...and with one this long, none: it is taken as it is.
constexpr int kLazyLimit = 24;

// Bytes of look-ahead a position needs before it can be decided: the longest
// match, one more for the lazy look at the next position, and the three bytes
// that give the hash of the last position a match covers.
constexpr size_t kLookAhead = F + 4;

// The counter of the first blank: far from 0 modulo 2^16, so at the start the
// empty chains' zeros are too far back to be taken for positions. (Later a link
// that has outlived its position may look near; it costs one comparison, as
// every match is checked byte by byte.)
constexpr uint32_t kFirstCounter = 1u << 15;

// The search reads words little-endian.
static_assert(std::endian::native == std::endian::little);

// How many of the first limit bytes of a and b agree.
int CommonLength(const uint8_t* a, const uint8_t* b, int limit) {
    for (int n = 0; n < limit; n += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (const uint64_t diff = x ^ y; diff != 0) return std::min(limit, n + std::countr_zero(diff) / 8);
    }
    return limit;
}

}  // namespace

MatchFinder::MatchFinder() : buffer_(kBufferSize, 0) {}

void MatchFinder::Reset() {
    std::fill(buffer_.begin(), buffer_.end(), 0);
    std::fill(buffer_.begin(), buffer_.begin() + kMaxDistance, ' ');
    fill_ = at_ = kMaxDistance;
    // Like the decoder's ring the blanks go back N - F bytes; matches into them
    // are found from the last F, the only ones a match can start in usefully
    // (further back there are only more blanks).
    inserted_ = kMaxDistance - F;
    base_ = kFirstCounter;
    ended_ = false;
    pending_ = false;
    head_.fill(0);
    previous_.fill(0);
}

std::span<uint8_t> MatchFinder::Room() {
    if (kBufferSize - kPad - fill_ < kMinRoom) {
        // Everything from kMaxDistance before the next position stays.
        const size_t shift = at_ - kMaxDistance;
        std::memmove(buffer_.data(), buffer_.data() + shift, fill_ - shift);
        fill_ -= shift;
        at_ -= shift;
        inserted_ -= shift;
        base_ += static_cast<uint32_t>(shift);
    }
    return {buffer_.data() + fill_, kBufferSize - kPad - fill_};
}

void MatchFinder::Added(size_t count) { fill_ += count; }

void MatchFinder::End() {
    ended_ = true;
    // The last positions' hashes read past the input: the same bytes every time.
    std::fill(buffer_.begin() + static_cast<long>(fill_), buffer_.end(), 0);
}

uint32_t MatchFinder::HashAt(size_t i) const {
    uint32_t word;
    std::memcpy(&word, &buffer_[i], 4);
    return ((word & 0xFFFFFFu) * 0x9E3779B1u) >> (32 - kHashBits);
}

void MatchFinder::Insert(size_t i) {
    uint16_t& head = head_[HashAt(i)];
    const auto counter = static_cast<uint16_t>(base_ + i);
    previous_[counter & (N - 1)] = head;
    head = counter;
}

void MatchFinder::InsertUpTo(size_t end) {
    for (; inserted_ < end; ++inserted_) Insert(inserted_);
}

Token MatchFinder::Search(size_t i, int chainLimit) const {
    const uint8_t* here = &buffer_[i];
    const int limit = static_cast<int>(std::min<size_t>(F, fill_ - i));
    const auto counter = static_cast<uint16_t>(base_ + i);
    Token best;
    best.literal = here[0];
    if (limit <= THRESHOLD) return best;
    int bestLength = THRESHOLD;
    uint16_t candidate = head_[HashAt(i)];
    // A chain runs further back at every step; a link that does not has
    // outlived its position (or is a hash's empty start).
    unsigned lastDistance = 0;
    for (int walked = 0; walked < chainLimit; ++walked) {
        const unsigned distance = static_cast<uint16_t>(counter - candidate);
        if (distance <= lastDistance || distance > static_cast<unsigned>(kMaxDistance)) break;
        lastDistance = distance;
        const uint8_t* there = here - distance;
        // Only a string that also agrees one byte past the best so far can beat it.
        if (there[bestLength] == here[bestLength]) {
            const int length = CommonLength(here, there, limit);
            if (length > bestLength) {
                bestLength = length;
                best.length = static_cast<uint8_t>(length);
                best.distance = static_cast<uint16_t>(distance);
                if (length >= limit) break;
            }
        }
        candidate = previous_[candidate & (N - 1)];
    }
    return best;
}

void MatchFinder::Parse(std::vector<Token>& out) {
    out.clear();
    const size_t stop = ended_ ? fill_ : (fill_ > kLookAhead ? fill_ - kLookAhead : 0);
    while (at_ < stop) {
        InsertUpTo(at_);
        const int waiting = pending_ ? pendingMatch_.length : 0;
        Token found;
        found.literal = buffer_[at_];
        if (waiting < kLazyLimit) found = Search(at_, waiting >= kGoodLength ? kChainLimit / 4 : kChainLimit);
        if (waiting > THRESHOLD && found.length <= waiting) {
            // The match waiting at the position before is as long or longer: it is taken.
            out.push_back(pendingMatch_);
            at_ += static_cast<size_t>(waiting) - 1;
            pending_ = false;
            continue;
        }
        if (pending_) out.push_back(Token{0, pendingMatch_.literal, 0});
        pending_ = true;
        pendingMatch_ = found;
        ++at_;
    }
    if (ended_ && at_ >= fill_) {
        // The last position: nothing follows to match against.
        if (pending_) out.push_back(Token{0, pendingMatch_.literal, 0});
        pending_ = false;
        InsertUpTo(fill_);
    }
}

}  // namespace wyn::lzss
