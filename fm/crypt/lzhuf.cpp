#include "fm/crypt/lzhuf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

#include "fm/crypt/lzhuf_coding.h"
#include "fm/crypt/lzss_match_finder.h"

namespace wyn {
namespace {

using lzss::F;
using lzss::N;
using lzss::THRESHOLD;
using lzhuf::kPosCode;
using lzhuf::kPosLength;

// The decoding tables: for each value of the next 8 bits, the upper 6 bits of
// the position and the length of their code (the published d_code and d_len).
struct PosDecodeTables {
    std::array<uint8_t, 256> upper{};
    std::array<uint8_t, 256> length{};
};

constexpr PosDecodeTables MakePosDecodeTables() {
    PosDecodeTables t;
    for (int i = 0; i < 64; ++i) {
        const int span = 256 >> kPosLength[i];
        for (int j = 0; j < span; ++j) {
            t.upper[kPosCode[i] + j] = static_cast<uint8_t>(i);
            t.length[kPosCode[i] + j] = kPosLength[i];
        }
    }
    return t;
}

constexpr PosDecodeTables kPosDecode = MakePosDecodeTables();

}  // namespace

// The work area of one run: the decoder's ring and tree, the encoder's search and coder, buffers.
struct CodecStream::State {
    explicit State(CodecStream& owner) : stream(owner) {}
    CodecStream& stream;

    // ---- the decoder's output, after the N bytes it may copy from ----
    // Matches are copied within one straight buffer instead of a ring, and
    // the last N bytes slide back to its start when it is full.
    static constexpr size_t kHistorySpan = 8 * kBufferSize;
    // Matches are copied 8 bytes at a time and may write up to 7 bytes past their end.
    std::vector<uint8_t> history;

    // ---- the decoder's Huffman tree ----
    lzhuf::AdaptiveHuffman huffman;

    // ---- the encoder: the match search, the coder and the tokens between ----
    lzss::MatchFinder finder;
    lzhuf::TokenEncoder coder;
    std::vector<lzss::Token> tokens;

    // ---- input ----
    std::array<uint8_t, kBufferSize> in{};
    size_t inFill = 0, inPos = 0;
    bool inEnd = false;
    uint64_t bytesIn = 0;

    // ---- output ----
    std::array<uint8_t, kBufferSize> out{};
    size_t outFill = 0;
    uint64_t bytesOut = 0;
    uint64_t bytesCoded = 0;  // compressing: input bytes whose codes are made

    // ---- bits ----
    uint64_t getBuf = 0;  // input bits, left-aligned; the bits below getLen are the next ones or zero
    int getLen = 0;
    int padBytes = 0;     // zero bytes fed after the input ended

    bool failed = false;

    void Fail(CodecIo which) {
        if (failed) return;
        failed = true;
        stream.error_ = which;
        stream.DataError(which);
    }

    void Reset() {
        inFill = inPos = 0;
        inEnd = false;
        bytesIn = bytesOut = bytesCoded = 0;
        outFill = 0;
        getBuf = 0;
        getLen = 0;
        padBytes = 0;
        failed = false;
    }

    // Next input byte, or -1 at the end of the input (or after an error).
    int ReadByte() {
        if (inPos == inFill) {
            if (inEnd || failed) return -1;
            const int32_t got = stream.ReadBlock(in.data(), static_cast<uint32_t>(in.size()));
            if (got < 0 || static_cast<size_t>(got) > in.size()) {
                Fail(CodecIo::Reading);
                return -1;
            }
            if (got == 0) {
                inEnd = true;
                return -1;
            }
            inFill = static_cast<size_t>(got);
            inPos = 0;
        }
        ++bytesIn;
        return in[inPos++];
    }

    void FlushOut() {
        if (outFill == 0 || failed) return;
        const uint32_t n = static_cast<uint32_t>(outFill);
        outFill = 0;
        if (stream.WriteBlock(out.data(), n) != n) {
            Fail(CodecIo::Writing);
            return;
        }
        bytesOut += n;
    }

    void WriteByte(uint8_t b) {
        out[outFill++] = b;
        if (outFill == out.size()) FlushOut();
    }

    // ---- bit input; after the end of the input zero bytes are fed, counted ----
    // Tops getBuf up to at least 56 bits. After a code ran past every bit
    // there was (getLen below 0) nothing is added: the caller fails.
    void FillBits() {
        if (getLen < 0) return;
        if (inFill - inPos >= 8) {
            uint64_t word;
            std::memcpy(&word, in.data() + inPos, 8);
            getBuf |= __builtin_bswap64(word) >> getLen;
            const int bytes = (63 - getLen) >> 3;
            inPos += static_cast<size_t>(bytes);
            bytesIn += static_cast<uint64_t>(bytes);
            getLen += bytes * 8;
            return;
        }
        while (getLen <= 56) {
            int c = ReadByte();
            if (c < 0) {
                c = 0;
                ++padBytes;
            }
            getBuf |= static_cast<uint64_t>(c) << (56 - getLen);
            getLen += 8;
        }
    }
    // Whether the decoder has used bits that were not in the input.
    bool PastEnd() const { return padBytes * 8 > getLen; }

    // The position of a match: the upper 6 bits from a code of 3 to 8 bits,
    // then the lower 6 as they are. At least 14 bits must be waiting.
    int DecodePosition() {
        const unsigned top = static_cast<unsigned>(getBuf >> 56);
        const int bits = kPosDecode.length[top] + 6;
        const auto lower = static_cast<unsigned>(getBuf >> (64 - bits)) & 0x3F;
        getBuf <<= bits;
        getLen -= bits;
        return static_cast<int>((static_cast<unsigned>(kPosDecode.upper[top]) << 6) | lower);
    }

    // Hands the decoded bytes from history[from] to history[to] to WriteBlock, a block at a time.
    void Emit(size_t from, size_t to) {
        while (from < to && !failed) {
            const size_t n = std::min(to - from, out.size() - outFill);
            std::memcpy(out.data() + outFill, history.data() + from, n);
            outFill += n;
            from += n;
            if (outFill == out.size()) FlushOut();
        }
    }

    void WriteLength(uint32_t length) {
        for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(length >> (8 * i)));
    }

    // ---- the two directions ----
    // Reads into dst until it is full or the input ends; the bytes read.
    size_t ReadInto(std::span<uint8_t> dst) {
        size_t got = 0;
        while (got < dst.size() && !inEnd && !failed) {
            const auto want = static_cast<uint32_t>(std::min(dst.size() - got, kBufferSize));
            const int32_t n = stream.ReadBlock(dst.data() + got, want);
            if (n < 0 || static_cast<uint32_t>(n) > want) {
                Fail(CodecIo::Reading);
            } else if (n == 0) {
                inEnd = true;
            } else {
                got += static_cast<size_t>(n);
            }
        }
        bytesIn += got;
        return got;
    }

    // Moves coded bytes to the output, which goes on in blocks of kBufferSize;
    // with all every byte, else only while they fill the output block.
    void TakeCoded(bool all) {
        while (!failed && coder.Size() > 0) {
            const size_t room = out.size() - outFill;
            if (!all && coder.Size() < room) return;
            const size_t n = std::min(room, coder.Size());
            std::copy_n(coder.Bytes(), n, out.begin() + static_cast<long>(outFill));
            outFill += n;
            coder.Take(n);
            if (outFill == out.size()) FlushOut();
        }
    }

    void Encode(uint32_t inputSize) {
        WriteLength(inputSize);
        if (inputSize == 0) return;
        coder.Start();
        finder.Reset();
        while (!failed && !finder.Done()) {
            finder.Added(ReadInto(finder.Room()));
            if (inEnd) finder.End();
            if (failed) return;
            finder.Parse(tokens);
            for (const lzss::Token& t : tokens) {
                bytesCoded += t.length + (t.length == 0);
                coder.Code(t);
                if (coder.Size() >= lzhuf::TokenEncoder::kCapacity) {
                    TakeCoded(false);
                    // A failed write takes nothing more: stop before the coder overflows.
                    if (failed) return;
                }
            }
            TakeCoded(false);
        }
        coder.Finish();
        TakeCoded(true);
    }

    void Decode(std::optional<uint32_t> expectedLength) {
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = ReadByte();
            if (c < 0) {
                Fail(CodecIo::Reading);
                return;
            }
            length |= static_cast<uint32_t>(c) << (8 * i);
        }
        if (expectedLength && *expectedLength != length) {
            Fail(CodecIo::Reading);
            return;
        }
        if (length == 0) return;
        huffman.Start(true);
        // What the decoder's ring holds at the start: from N bytes back, F zeros,
        // then N - F blanks.
        history.resize(N + kHistorySpan + F + 8);
        std::fill(history.begin(), history.begin() + F, 0);
        std::fill(history.begin() + F, history.begin() + N, ' ');
        size_t at = N, emitted = N;
        uint8_t* const h = history.data();
        for (uint32_t count = 0; count < length && !failed;) {
            // A code is at most about 22 bits (the counts stay below 2^15) and a
            // position 14: 56 bits hold a token. A longer one reads zeros and
            // ends as past the end below.
            FillBits();
            const int c = huffman.DecodeAndUpdate(getBuf, getLen);
            if (c < 256) {
                h[at++] = static_cast<uint8_t>(c);
                ++count;
            } else {
                if (getLen < 14) FillBits();
                const size_t distance = static_cast<size_t>(DecodePosition()) + 1;
                // A damaged stream may claim more than is left: stop at the length.
                const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(c - 255 + THRESHOLD), length - count);
                uint8_t* const to = h + at;
                const uint8_t* const from = to - distance;
                if (distance >= 8) {
                    for (uint32_t k = 0; k < n; k += 8) std::memcpy(to + k, from + k, 8);
                } else {
                    for (uint32_t k = 0; k < n; ++k) to[k] = from[k];
                }
                at += n;
                count += n;
            }
            if (getLen < 0 || PastEnd()) {
                Fail(CodecIo::Reading);
                break;
            }
            if (at - emitted >= kBufferSize) {
                Emit(emitted, emitted + kBufferSize);
                emitted += kBufferSize;
            }
            if (at >= N + kHistorySpan) {
                // The last N bytes, and any not yet emitted, go back to the start.
                const size_t drop = std::min(emitted, at - N);
                std::memmove(h, h + drop, at - drop);
                at -= drop;
                emitted -= drop;
            }
        }
        if (!failed) Emit(emitted, at);
    }
};

CodecStream::CodecStream() = default;
CodecStream::~CodecStream() = default;

void CodecStream::DataError(CodecIo) {}

bool CodecStream::Compress(uint32_t inputSize, uint32_t& codedBytes) {
    codedBytes = 0;
    if (!state_) state_ = std::make_unique<State>(*this);
    State& st = *state_;
    st.Reset();
    error_.reset();
    compressing_ = true;
    st.Encode(inputSize);
    st.FlushOut();
    compressing_ = false;
    if (st.failed) return false;
    const uint64_t coded = st.bytesOut - 4;
    if (coded > UINT32_MAX) {
        // The format counts coded bytes in 32 bits.
        st.Fail(CodecIo::Writing);
        return false;
    }
    codedBytes = static_cast<uint32_t>(coded);
    return true;
}

bool CodecStream::Decompress(std::optional<uint32_t> expectedLength) {
    if (!state_) state_ = std::make_unique<State>(*this);
    State& st = *state_;
    st.Reset();
    error_.reset();
    compressing_ = false;
    st.Decode(expectedLength);
    st.FlushOut();
    return !st.failed;
}

uint64_t CodecStream::BytesIn() const { return state_ ? state_->bytesIn : 0; }
uint64_t CodecStream::BytesOut() const { return state_ ? state_->bytesOut : 0; }
uint64_t CodecStream::BytesCoded() const { return state_ ? state_->bytesCoded : 0; }
uint64_t CodecStream::CodedBytesHeld() const { return state_ ? state_->outFill + state_->coder.Size() : 0; }

}  // namespace wyn
