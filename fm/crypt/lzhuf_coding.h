// The Huffman half of the LZHUF method: literals and match lengths share one
// adaptive Huffman tree (both sides count every symbol they pass and reorder
// the tree the same way), and the upper six bits of a match's position have
// fixed codes of 3 to 8 bits, the lower six are sent as they are.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "fm/crypt/lzss_match_finder.h"

namespace wyn::lzhuf {

// 256 literals, then the match lengths THRESHOLD + 1 .. F.
constexpr int kSymbols = 256 - lzss::THRESHOLD + lzss::F;

inline int LengthSymbol(int length) { return 255 - lzss::THRESHOLD + length; }

// Codes of the upper 6 bits of a match position: lengths and left-aligned codes.
inline constexpr std::array<uint8_t, 64> kPosLength = {
    3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
inline constexpr std::array<uint8_t, 64> kPosCode = {
    0x00, 0x20, 0x30, 0x40, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78, 0x80, 0x88, 0x90, 0x94, 0x98, 0x9C,
    0xA0, 0xA4, 0xA8, 0xAC, 0xB0, 0xB4, 0xB8, 0xBC, 0xC0, 0xC2, 0xC4, 0xC6, 0xC8, 0xCA, 0xCC, 0xCE,
    0xD0, 0xD2, 0xD4, 0xD6, 0xD8, 0xDA, 0xDC, 0xDE, 0xE0, 0xE2, 0xE4, 0xE6, 0xE8, 0xEA, 0xEC, 0xEE,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

class AdaptiveHuffman {
public:
    // Every symbol counted once; with decoding, the lookup of the first bits of
    // a code is kept up to date too (the coder has no use for it).
    void Start(bool decoding = false);
    // The code of symbol c (the bit nearest the root highest) and its length.
    // The frequency limit keeps the tree far shallower than 64 levels.
    void Code(int c, uint64_t& bits, int& length) const;
    // The symbol whose code begins at the top bit of bits, counted as Update
    // counts it; the code's bits are shifted out and counted off count. Only
    // after Start(true).
    int DecodeAndUpdate(uint64_t& bits, int& count);
    // Counts one more c and restores the sibling order.
    void Update(int c);
    // Code, then Update, of c: the two walks up the tree go side by side.
    void CodeAndUpdate(int c, uint64_t& bits, int& length);

private:
    static constexpr int kNodes = kSymbols * 2 - 1;
    static constexpr int kRoot = kNodes - 1;
    static constexpr unsigned kMaxFreq = 0x8000;  // the tree is rebuilt when the root reaches it

    // Position c's count has reached k, more than its right neighbour's: it
    // trades places with the last position of the old count. Returns that position.
    int MoveUp(int c, unsigned k);
    void Reconstruct();

    // The first kLookupBits of a code lead from the root to a position: a leaf,
    // or a node kLookupBits down from which the code is walked on. Each node
    // the lookup passes through is marked with the entries that pass it, so a
    // change of its children renews just those. The nodes passed are kept too:
    // the count of the symbol decoded goes up the same way, and a known way
    // counts up from independent loads instead of a chain of parent links.
    static constexpr int kLookupBits = 8;
    struct LookupEntry {
        uint16_t position = 0;
        uint8_t used = 0;
        std::array<uint16_t, kLookupBits> way{};  // the nodes passed, from the root
    };
    void RenewLookup(int first, int last);
    // The entries that pass through a node depth bits down, reached by prefix.
    void RenewLookupBelow(int depth, int prefix);

    std::array<unsigned, kNodes + 1> freq_{};
    std::array<int, kNodes + kSymbols> prnt_{};
    std::array<int, kNodes> son_{};
    bool decoding_ = false;
    std::array<LookupEntry, size_t{1} << kLookupBits> lookup_{};
    std::array<int8_t, kNodes> passDepth_{};   // -1: no entry passes through the node
    std::array<uint8_t, kNodes> passPrefix_{};  // the bits that lead to it
};

// Codes tokens into bytes, most significant bit first, kept until taken.
class TokenEncoder {
public:
    // The most bytes one token adds.
    static constexpr size_t kMaxTokenBytes = 16;

    void Start();
    void Code(const lzss::Token& t) {
        if (t.length == 0) {
            Symbol(t.literal);
        } else {
            Symbol(LengthSymbol(t.length));
            const int position = t.distance - 1;
            const int upper = position >> 6;
            Put(kPosLength[upper] + 6,
                (static_cast<uint64_t>(kPosCode[upper] >> (8 - kPosLength[upper])) << 6) | (position & 0x3F));
        }
    }
    // Pads the last byte with zero bits.
    void Finish();

    // The coded bytes not yet taken, and taking the first count of them.
    const uint8_t* Bytes() const { return bytes_.data(); }
    size_t Size() const { return size_; }
    void Take(size_t count);
    // The most bytes kept: when Size() has reached it, take some before coding more.
    static constexpr size_t kCapacity = 16 * 1024;

private:
    void Symbol(int c) {
        uint64_t bits;
        int length;
        huffman_.CodeAndUpdate(c, bits, length);
        Put(length, bits);
    }
    void Put(int count, uint64_t value) {
        bits_ = (bits_ << count) | value;
        bitCount_ += count;
        while (bitCount_ >= 8) {
            bitCount_ -= 8;
            bytes_[size_++] = static_cast<uint8_t>(bits_ >> bitCount_);
        }
    }

    AdaptiveHuffman huffman_;
    uint64_t bits_ = 0;  // pending bits, right-aligned; only the lowest bitCount_ count
    int bitCount_ = 0;
    std::array<uint8_t, kCapacity + kMaxTokenBytes> bytes_{};
    size_t size_ = 0;
};

}  // namespace wyn::lzhuf
