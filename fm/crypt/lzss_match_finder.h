// The LZSS half of the LZHUF method: turns an input that arrives piece by
// piece into literals and back-references into the last 4036 bytes.
//
// The search keeps its cost per position bounded, whatever the input: chains
// of earlier positions with the same first three bytes, walked nearest first
// and only so far (the published search walks a binary tree to its end, which
// took ever longer on text with many long, nearly equal strings such as logs),
// and lazy matching (a match is given up for a literal when the next position
// starts a longer one), which wins back more than the bounded walk loses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace wyn::lzss {

// The constants of the method; the stream format depends on every one of them.
constexpr int N = 4096;       // the decoder's ring
constexpr int F = 60;         // the longest match
constexpr int THRESHOLD = 2;  // matches no longer than this are coded as literals

// How far back a match may start. The decoder's ring holds N bytes, but at the
// start only the N - F before the first byte are known (blanks), so no match
// reaches further, wherever it is.
constexpr int kMaxDistance = N - F;

struct Token {
    uint8_t length = 0;  // 0 for a literal, else THRESHOLD + 1 .. F
    uint8_t literal = 0;
    uint16_t distance = 0;  // how far back the match starts: 1 .. kMaxDistance
};

class MatchFinder {
public:
    MatchFinder();

    // Starts a new input: before its first byte come N - F blanks, as in the decoder.
    void Reset();
    // Where the next bytes of input go: Added says how many were put there.
    std::span<uint8_t> Room();
    void Added(size_t count);
    // The input has ended; what is left is parsed by the next Parse.
    void End();
    // Replaces out with the tokens of every position that can be decided now
    // (all of them once the input has ended).
    void Parse(std::vector<Token>& out);
    // Whether every byte of an ended input is in a token.
    bool Done() const { return ended_ && at_ >= fill_ && !pending_; }

private:
    // Input is kept from kMaxDistance bytes before the position being parsed;
    // the buffer slides down when the room behind the input runs short.
    static constexpr size_t kBufferSize = size_t{1} << 16;
    static constexpr size_t kMinRoom = size_t{1} << 14;
    // Past the input the search reads whole words; these bytes are never part of a match.
    static constexpr size_t kPad = 16;
    static constexpr int kHashBits = 13;

    uint32_t HashAt(size_t i) const;
    void Insert(size_t i);
    void InsertUpTo(size_t end);
    // The longest match at i no longer than the input left or F (length 0 when
    // none is longer than THRESHOLD), looking at no more than chainLimit earlier
    // positions; of equally long ones the nearest.
    Token Search(size_t i, int chainLimit) const;

    std::vector<uint8_t> buffer_;
    size_t fill_ = 0;      // bytes of buffer_ that hold input (or the blanks before it)
    size_t at_ = 0;        // the next position to decide
    size_t inserted_ = 0;  // positions before this one are in the chains
    uint32_t base_ = 0;    // the position counter of buffer_[0]
    bool ended_ = false;
    // A match found at at_ - 1 that waits to see whether at_ has a longer one.
    bool pending_ = false;
    Token pendingMatch_;

    // The chains: for each hash the latest position, and for each position
    // (modulo N) the one before it with the same hash. Positions are counted
    // modulo 2^16: a link further back than the window, or not further back
    // than the one before it, ends a walk.
    std::array<uint16_t, size_t{1} << kHashBits> head_{};
    std::array<uint16_t, N> previous_{};
};

}  // namespace wyn::lzss
