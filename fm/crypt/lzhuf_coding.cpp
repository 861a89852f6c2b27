#include "fm/crypt/lzhuf_coding.h"

#include <algorithm>
#include <cstring>

namespace wyn::lzhuf {

void AdaptiveHuffman::Start(bool decoding) {
    for (int i = 0; i < kSymbols; ++i) {
        freq_[i] = 1;
        son_[i] = i + kNodes;
        prnt_[i + kNodes] = i;
    }
    for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
        freq_[j] = freq_[i] + freq_[i + 1];
        son_[j] = i;
        prnt_[i] = prnt_[i + 1] = j;
    }
    freq_[kNodes] = 0xFFFF;
    prnt_[kRoot] = 0;
    decoding_ = decoding;
    passDepth_.fill(-1);
    if (decoding_) RenewLookup(0, static_cast<int>(lookup_.size()));
}

void AdaptiveHuffman::Code(int c, uint64_t& bits, int& length) const {
    // The path from the leaf up: the bit nearest the root is sent first.
    bits = 0;
    length = 0;
    int k = prnt_[c + kNodes];
    do {
        bits |= static_cast<uint64_t>(k & 1) << length;
        ++length;
    } while ((k = prnt_[k]) != kRoot);
}

void AdaptiveHuffman::RenewLookup(int first, int last) {
    for (int t = first; t < last; ++t) {
        int p = kRoot;
        int used = 0;
        LookupEntry& e = lookup_[t];
        for (; used < kLookupBits; ++used) {
            const int s = son_[p];
            if (s >= kNodes) break;
            passDepth_[p] = static_cast<int8_t>(used);
            passPrefix_[p] = static_cast<uint8_t>(t >> (kLookupBits - used));
            e.way[used] = static_cast<uint16_t>(p);
            p = s + ((t >> (kLookupBits - 1 - used)) & 1);
        }
        e.position = static_cast<uint16_t>(p);
        e.used = static_cast<uint8_t>(used);
    }
}

void AdaptiveHuffman::RenewLookupBelow(int depth, int prefix) {
    if (depth < 0) return;
    const int span = 1 << (kLookupBits - depth);
    const int first = prefix * span;
    RenewLookup(first, first + span);
}

// Rebuilds the tree with halved frequencies.
void AdaptiveHuffman::Reconstruct() {
    int j = 0;
    for (int i = 0; i < kNodes; ++i) {
        if (son_[i] >= kNodes) {
            freq_[j] = (freq_[i] + 1) / 2;
            son_[j] = son_[i];
            ++j;
        }
    }
    for (int i = 0, k, jj = kSymbols; jj < kNodes; i += 2, ++jj) {
        const unsigned f = freq_[jj] = freq_[i] + freq_[i + 1];
        for (k = jj - 1; f < freq_[k]; --k) {
        }
        ++k;
        const size_t moved = static_cast<size_t>(jj - k);
        std::memmove(freq_.data() + k + 1, freq_.data() + k, moved * sizeof freq_[0]);
        freq_[k] = f;
        std::memmove(son_.data() + k + 1, son_.data() + k, moved * sizeof son_[0]);  // k + 1 may be the end
        son_[k] = i;
    }
    for (int i = 0; i < kNodes; ++i) {
        const int k = son_[i];
        if (k >= kNodes) {
            prnt_[k] = i;
        } else {
            prnt_[k] = prnt_[k + 1] = i;
        }
    }
    if (decoding_) {
        passDepth_.fill(-1);
        RenewLookup(0, static_cast<int>(lookup_.size()));
    }
}

int AdaptiveHuffman::MoveUp(int c, unsigned k) {
    int l = c + 1;
    while (k > freq_[++l]) {
    }
    --l;
    freq_[c] = freq_[l];
    freq_[l] = k;

    const int i = son_[c];
    prnt_[i] = l;
    if (i < kNodes) prnt_[i + 1] = l;

    const int jj = son_[l];
    son_[l] = i;

    prnt_[jj] = c;
    if (jj < kNodes) prnt_[jj + 1] = c;
    son_[c] = jj;

    if (decoding_) {
        // Both ranges are taken before either is renewed, which marks afresh.
        const int8_t depthC = passDepth_[c], depthL = passDepth_[l];
        const uint8_t prefixC = passPrefix_[c], prefixL = passPrefix_[l];
        passDepth_[c] = passDepth_[l] = -1;
        RenewLookupBelow(depthC, prefixC);
        RenewLookupBelow(depthL, prefixL);
    }
    return l;
}

void AdaptiveHuffman::Update(int c) {
    if (freq_[kRoot] == kMaxFreq) Reconstruct();
    c = prnt_[c + kNodes];
    do {
        const unsigned k = ++freq_[c];
        if (k > freq_[c + 1]) c = MoveUp(c, k);
    } while ((c = prnt_[c]) != 0);
}

int AdaptiveHuffman::DecodeAndUpdate(uint64_t& bits, int& count) {
    const LookupEntry& e = lookup_[bits >> (64 - kLookupBits)];
    // The way down, root first; no way is longer than the tree has nodes.
    std::array<uint16_t, kNodes> way;
    std::copy(e.way.begin(), e.way.end(), way.begin());
    int n = e.used;
    uint64_t rest = bits << e.used;
    int p = e.position;
    int s = son_[p];
    way[n++] = static_cast<uint16_t>(p);
    while (s < kNodes) {
        p = s + static_cast<int>(rest >> 63);
        rest <<= 1;
        s = son_[p];
        way[n++] = static_cast<uint16_t>(p);
    }
    bits = rest;
    count -= n - 1;
    const int c = s - kNodes;
    if (freq_[kRoot] == kMaxFreq) {
        Update(c);
        return c;
    }
    // Up the way just come down, until a count moves: on from there by parent links.
    for (int i = n - 1; i >= 0; --i) {
        const int x = way[i];
        if (const unsigned k = ++freq_[x]; k > freq_[x + 1]) {
            for (int up = prnt_[MoveUp(x, k)]; up != 0; up = prnt_[up]) {
                if (const unsigned f = ++freq_[up]; f > freq_[up + 1]) up = MoveUp(up, f);
            }
            break;
        }
    }
    return c;
}

void AdaptiveHuffman::CodeAndUpdate(int c, uint64_t& bits, int& length) {
    if (freq_[kRoot] == kMaxFreq) {
        // The code is the one from before the tree is rebuilt.
        Code(c, bits, length);
        Update(c);
        return;
    }
    // The leaf's count goes first. Should it trade places, the parents it
    // changes are those of nodes of smaller counts, below the leaf: the code
    // is still walked from the leaf's old position, while the counting goes
    // on above its new one. Both walks follow parent links that wait on each
    // other's load only within a walk, so side by side they overlap.
    const int leaf = prnt_[c + kNodes];
    int up = leaf;
    if (const unsigned k = ++freq_[up]; k > freq_[up + 1]) up = MoveUp(up, k);
    up = prnt_[up];
    uint64_t code = 0;
    int n = 0;
    for (int k = leaf; k != kRoot; k = prnt_[k]) {
        code |= static_cast<uint64_t>(k & 1) << n;
        ++n;
        if (up == 0) continue;
        const unsigned f = ++freq_[up];
        if (f > freq_[up + 1]) {
            // A move above the leaf rearranges parents the code walk has yet
            // to read: the code is finished first.
            for (k = prnt_[k]; k != kRoot; k = prnt_[k]) {
                code |= static_cast<uint64_t>(k & 1) << n;
                ++n;
            }
            up = MoveUp(up, f);
            up = prnt_[up];
            break;
        }
        up = prnt_[up];
    }
    bits = code;
    length = n;
    for (; up != 0; up = prnt_[up]) {
        if (const unsigned f = ++freq_[up]; f > freq_[up + 1]) up = MoveUp(up, f);
    }
}

void TokenEncoder::Start() {
    huffman_.Start();
    bits_ = 0;
    bitCount_ = 0;
    size_ = 0;
}

void TokenEncoder::Finish() {
    if (bitCount_ > 0) bytes_[size_++] = static_cast<uint8_t>(bits_ << (8 - bitCount_));
    bitCount_ = 0;
}

void TokenEncoder::Take(size_t count) {
    std::memmove(bytes_.data(), bytes_.data() + count, size_ - count);
    size_ -= count;
}

}  // namespace wyn::lzhuf
