#include "fm/crypt/lzhuf.h"

#include <algorithm>
#include <array>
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

    // ---- the decoder's ring ----
    std::array<uint8_t, N> text{};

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

    // ---- bits ----
    uint32_t getBuf = 0;  // input bits, left-aligned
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
        bytesIn = bytesOut = 0;
        outFill = 0;
        getBuf = 0;
        getLen = 0;
        padBytes = 0;
        failed = false;
        text.fill(0);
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
    void FillBits() {
        while (getLen <= 24) {
            int c = ReadByte();
            if (c < 0) {
                c = 0;
                ++padBytes;
            }
            getBuf |= static_cast<uint32_t>(c) << (24 - getLen);
            getLen += 8;
        }
    }
    unsigned GetBit() {
        if (getLen == 0) FillBits();
        const unsigned b = getBuf >> 31;
        getBuf <<= 1;
        --getLen;
        return b;
    }
    unsigned GetByte() {
        if (getLen < 8) FillBits();
        const unsigned b = getBuf >> 24;
        getBuf <<= 8;
        getLen -= 8;
        return b;
    }
    // Whether the decoder has used bits that were not in the input.
    bool PastEnd() const { return padBytes * 8 > getLen; }

    int DecodeChar() {
        const int c = huffman.Decode([this] { return GetBit(); });
        huffman.Update(c);
        return c;
    }

    int DecodePosition() {
        unsigned i = GetByte();
        const unsigned upper = static_cast<unsigned>(kPosDecode.upper[i]) << 6;
        for (int j = kPosDecode.length[i] - 2; j > 0; --j) i = (i << 1) + GetBit();
        return static_cast<int>(upper | (i & 0x3F));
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
        huffman.Start();
        for (int i = 0; i < N - F; ++i) text[i] = ' ';
        int r = N - F;
        for (uint32_t count = 0; count < length && !failed;) {
            const int c = DecodeChar();
            if (c < 256) {
                WriteByte(static_cast<uint8_t>(c));
                text[r++] = static_cast<uint8_t>(c);
                r &= N - 1;
                ++count;
            } else {
                const int from = (r - DecodePosition() - 1) & (N - 1);
                const int n = c - 255 + THRESHOLD;
                // A damaged stream may claim more than is left: stop at the length.
                for (int k = 0; k < n && count < length; ++k) {
                    const uint8_t b = text[(from + k) & (N - 1)];
                    WriteByte(b);
                    text[r++] = b;
                    r &= N - 1;
                    ++count;
                }
            }
            if (PastEnd()) Fail(CodecIo::Reading);
        }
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

}  // namespace wyn
