/*
 * Runs the reference tree search over a whole input and turns what it finds into tokens and a
 * coded stream. RingSearch keeps the published ring: Start fills it and searches the first
 * position, and each Step retires the oldest slot, takes in the next input byte and searches the
 * next position. PublishedTokens records a Found for every position first, then parses greedily.
 * CodedStream writes a length prefix and feeds the tokens through the LZHUF token encoder.
 */
#include "reference/published_lzss.h"

#include <algorithm>

#include "fm/crypt/lzhuf_coding.h"

namespace wyn::reference {

Found RingSearch::Start(const uint8_t* first, int count) {
    text_.fill(0);
    for (int i = 0; i < N - F; ++i) text_[i] = ' ';
    if (count > 0) std::memcpy(&text_[N - F], first, static_cast<size_t>(count));
    trees_.Clear();
    // Every slot starts in no tree, so Step's Delete of a slot never inserted does nothing.
    trees_.Untracked(0, N);
    for (int i = 1; i <= F; ++i) trees_.Insert(text_.data(), N - F - i);
    return trees_.Insert(text_.data(), N - F);
}

Found RingSearch::Step(uint64_t step, const uint8_t* next) {
    // Step k retires slot (k - 1) mod N and searches slot (N - F + k) mod N: step 1 frees slot 0
    // and searches the position after the first.
    const int s = static_cast<int>((step - 1) & (N - 1));
    trees_.Delete(s);
    if (next != nullptr) {
        text_[s] = *next;
        if (s < F - 1) text_[s + N] = *next;
    }
    return trees_.Insert(text_.data(), static_cast<int>((N - F + step) & (N - 1)));
}

std::vector<lzss::Token> PublishedTokens(std::span<const uint8_t> input) {
    std::vector<lzss::Token> tokens;
    const size_t n = input.size();
    if (n == 0) return tokens;
    // What the search finds at every position (the ring is moved on through all of them).
    std::vector<Found> found(n);
    RingSearch ring;
    found[0] = ring.Start(input.data(), static_cast<int>(std::min<size_t>(F, n)));
    for (size_t k = 1; k < n; ++k) {
        const size_t entering = F - 1 + k;
        found[k] = ring.Step(k, entering < n ? &input[entering] : nullptr);
    }
    for (size_t at = 0; at < n;) {
        // The ring can match past the input's end into old bytes, so the length is cut to what
        // remains.
        const size_t length = std::min<size_t>(static_cast<size_t>(found[at].Length()), n - at);
        if (length <= THRESHOLD) {
            tokens.push_back({0, input[at], 0});
            ++at;
        } else {
            tokens.push_back({static_cast<uint8_t>(length), input[at], static_cast<uint16_t>(found[at].Position() + 1)});
            at += length;
        }
    }
    return tokens;
}

std::vector<uint8_t> CodedStream(uint32_t length, const std::vector<lzss::Token>& tokens) {
    std::vector<uint8_t> stream;
    for (int i = 0; i < 4; ++i) stream.push_back(static_cast<uint8_t>(length >> (8 * i)));
    if (length == 0) return stream;
    lzhuf::TokenEncoder coder;
    coder.Start();
    const auto take = [&] {
        stream.insert(stream.end(), coder.Bytes(), coder.Bytes() + coder.Size());
        coder.Take(coder.Size());
    };
    for (const lzss::Token& t : tokens) {
        coder.Code(t);
        // The encoder's buffer is drained each time it reaches kCapacity; Finish flushes the rest
        // for the last take.
        if (coder.Size() >= lzhuf::TokenEncoder::kCapacity) take();
    }
    coder.Finish();
    take();
    return stream;
}

}  // namespace wyn::reference
