// The published LZHUF encoder's match search, kept as the yardstick for the
// program's own (bounded) search: one binary search tree per first byte over
// the strings of the last 4096 positions, walked the published way, so that the
// longest match and, among equally long ones, the nearest the walk passes is
// found for each position. PublishedTokens parses an input with it the
// published way (greedy), so coding those tokens gives the published stream.
//
// TreeSet is the trees over a ring of RingSize positions (a node is its ring
// position); RingSearch is the published ring of N bytes, moved on one position
// at a time.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "fm/crypt/lzss_match_finder.h"

namespace wyn::reference {

using lzss::F;
using lzss::N;
using lzss::THRESHOLD;

// What the search found at one position: the byte there and the best match,
// packed into one word so a result is one store and one load.
struct Found {
    uint32_t packed = 0;

    uint8_t Literal() const { return static_cast<uint8_t>(packed); }
    // Length of the match, 0 when none is longer than THRESHOLD.
    int Length() const {
        const int length = static_cast<int>(packed >> 20);
        return length > THRESHOLD ? length : 0;
    }
    // Distance back from the position, less one (what the stream codes).
    int Position() const { return static_cast<int>(N - 1 - ((packed >> 8) & (N - 1))); }
};

// The search reads bytes eight at a time as little-endian words.
static_assert(std::endian::native == std::endian::little);

template <int RingSize>
class TreeSet {
    static_assert(std::has_single_bit(static_cast<unsigned>(RingSize)) && RingSize >= N);

public:
    // Empties every tree.
    void Clear() {
        for (int i = NIL + 1; i <= NIL + 256; ++i) child_[i][1] = Link(NIL);
    }

    // Inserts the string at ring position r of text and finds the longest match
    // among the nodes the insertion passes (the published search): the longest
    // common length, and among equally long ones the nearest. text must hold the
    // F + 8 bytes from every node on (a mirror past the ring's end).
    Found Insert(const uint8_t* text, int r) {
        Walk w = Begin(text, r);
        while (!w.done) Step(text, w);
        return Finish(w);
    }

    // Two insertions into two different trees at once. Each walk waits on its
    // loads most of the time, so two side by side take little longer than one.
    // The trees are separate, so the result is that of Insert(r1), Insert(r2).
    void InsertTwo(const uint8_t* text, int r1, int r2, Found& found1, Found& found2) {
        Walk a = Begin(text, r1);
        Walk b = Begin(text, r2);
        while (!a.done && !b.done) {
            Step(text, a);
            Step(text, b);
        }
        while (!a.done) Step(text, a);
        while (!b.done) Step(text, b);
        found1 = Finish(a);
        found2 = Finish(b);
    }

    // Takes node p out of its tree; nothing when it is in none (it was replaced,
    // or never inserted when Untracked was called for it).
    void Delete(int p) {
        if (dad_[p] == NIL) return;
        int q;
        if (Right(p) == NIL) {
            q = Left(p);
        } else if (Left(p) == NIL) {
            q = Right(p);
        } else {
            q = Left(p);
            if (Right(q) != NIL) {
                do {
                    q = Right(q);
                } while (Right(q) != NIL);
                child_[dad_[q]][1] = child_[q][0];
                dad_[Left(q)] = dad_[q];
                child_[q][0] = child_[p][0];
                dad_[Left(p)] = Link(q);
            }
            child_[q][1] = child_[p][1];
            dad_[Right(p)] = Link(q);
        }
        dad_[q] = dad_[p];
        ReplaceInParent(p, q);
    }

    // Marks ring positions from..to-1 as in no tree.
    void Untracked(int from, int to) {
        for (int i = from; i < to; ++i) dad_[i] = Link(NIL);
    }

private:
    static constexpr int NIL = RingSize;  // no tree node; the roots follow it

    // One insertion under way: the key, the node reached and the best match so far.
    struct Walk {
        const uint8_t* key;
        uint64_t keyWord, keyOrder;
        int r, p, q, right;
        uint32_t best;
        bool done;
    };

    Walk Begin(const uint8_t* text, int r) {
        Walk w;
        w.key = text + r;
        std::memcpy(&w.keyWord, w.key + 1, 8);
        w.keyOrder = __builtin_bswap64(w.keyWord);
        w.r = r;
        w.p = NIL + 1 + w.key[0];
        w.right = 1;
        w.best = 0;
        child_[r][0] = child_[r][1] = Link(NIL);
        w.q = Right(w.p);
        w.done = w.q == NIL;
        return w;
    }

    // One node of the walk. Each node visited scores length * N + (N - 1 -
    // distance), so the best is simply the largest score; this keeps the walk
    // free of hard-to-predict branches other than the step down, whose direction
    // comes from the first differing byte of the two 8-byte words compared as
    // big-endian numbers.
    void Step(const uint8_t* text, Walk& w) {
        const int p = w.p = w.q;
        // The node's key word and both its children load together; the
        // comparison then only picks a child, so the next step waits for
        // one load, not two in a row.
        uint64_t word;
        Pair children;
        std::memcpy(&word, text + p + 1, 8);
        std::memcpy(&children, child_[p].data(), sizeof children);
        int i;
        if (const uint64_t diff = w.keyWord ^ word; diff != 0) [[likely]] {
            i = 1 + std::countr_zero(diff) / 8;
            w.right = w.keyOrder > __builtin_bswap64(word);
        } else {
            i = LongCommonLength(w.key, text + p, w.right);
        }
        // Nodes are never more than N positions back, so the distance is the same in any ring.
        const uint32_t distance = static_cast<uint32_t>(((w.r - p) & (N - 1)) - 1);
        const uint32_t score = (static_cast<uint32_t>(i) << 12) | (N - 1 - distance);
        w.best = score > w.best ? score : w.best;
        if (i >= F) [[unlikely]] {
            // A full-length match: the new node takes the old one's place.
            const int r = w.r;
            dad_[r] = dad_[p];
            child_[r][0] = child_[p][0];
            child_[r][1] = child_[p][1];
            dad_[Left(p)] = Link(r);
            dad_[Right(p)] = Link(r);
            ReplaceInParent(p, r);
            w.p = NIL;
            w.done = true;
            return;
        }
        // child_[p][right], read from the word loaded above (little-endian: left is the low half).
        w.q = static_cast<int>(static_cast<Link>(children >> (kLinkBits * w.right)));
        w.done = w.q == NIL;
    }

    Found Finish(const Walk& w) {
        if (w.p != NIL) {
            child_[w.p][w.right] = Link(w.r);
            dad_[w.r] = Link(w.p);
        }
        return Found{(w.best << 8) | w.key[0]};
    }

    // Links are as narrow as the ring allows, so the trees' part of the
    // first-level cache stays small.
    using Link = std::conditional_t<RingSize + 257 <= 0xFFFF, uint16_t, uint32_t>;
    using Pair = std::conditional_t<sizeof(Link) == 2, uint32_t, uint64_t>;
    static constexpr int kLinkBits = 8 * sizeof(Link);

    int Left(int p) const { return child_[p][0]; }
    int Right(int p) const { return child_[p][1]; }

    // Node q takes p's place under p's parent; p leaves the tree.
    void ReplaceInParent(int p, int q) {
        child_[dad_[p]][Right(dad_[p]) == p ? 1 : 0] = Link(q);
        dad_[p] = Link(NIL);
    }

    // For keys that agree in bytes 1..8: how many leading bytes (up to F) a and b
    // share, and in right whether a sorts after b (the published cmp >= 0).
    static int LongCommonLength(const uint8_t* a, const uint8_t* b, int& right) {
        int i = 9;
        while (i < F) {
            uint64_t x, y;
            std::memcpy(&x, a + i, 8);
            std::memcpy(&y, b + i, 8);
            const uint64_t diff = x ^ y;
            if (diff != 0) {
                // Words are read little-endian: the lowest set bit is the first differing byte.
                i += std::countr_zero(diff) / 8;
                if (i >= F) break;
                right = a[i] > b[i];
                return i;
            }
            i += 8;
        }
        right = 1;
        return F;
    }

    // Ring positions, NIL, then the 256 roots (one per first byte).
    alignas(sizeof(Pair)) std::array<std::array<Link, 2>, RingSize + 257> child_{};
    std::array<Link, RingSize + 1> dad_{};
};

// The published ring: N bytes, a position leaving and one entering at each step.
class RingSearch {
public:
    // Starts a run: the ring holds blanks, then the first look-ahead bytes
    // (count, at most F); the F blank positions before them enter the blank tree.
    // Returns what is found at the first position.
    Found Start(const uint8_t* first, int count);
    // Moves on by one position (step counts from 1): the oldest position leaves,
    // next (when the input has one more byte) enters the ring, and the new
    // position is searched.
    Found Step(uint64_t step, const uint8_t* next);

private:
    // F - 1 extra bytes mirror the start of the ring so comparisons need no wrap;
    // 8 more let the search read whole words past the last byte it compares.
    std::array<uint8_t, N + F - 1 + 8> text_{};
    TreeSet<N> trees_;
};

// The tokens the published encoder makes of input.
std::vector<lzss::Token> PublishedTokens(std::span<const uint8_t> input);

// A whole stream as the codec writes it (length prefix, then the coded tokens).
std::vector<uint8_t> CodedStream(uint32_t length, const std::vector<lzss::Token>& tokens);

}  // namespace wyn::reference
