#include "fm/crypt/lzhuf.h"

#include <array>
#include <cstring>
#include <thread>
#include <vector>

#include "fm/crypt/lzss_match_finder.h"

namespace wyn {
namespace {

using lzss::F;
using lzss::N;
using lzss::THRESHOLD;
constexpr int N_CHAR = 256 - THRESHOLD + F;  // 314 symbols: 256 literals, 58 lengths
constexpr int T = N_CHAR * 2 - 1;            // 627 Huffman tree nodes
constexpr int R = T - 1;                     // the root
constexpr unsigned MAX_FREQ = 0x8000;        // the tree is rebuilt when the root reaches it

// Codes of the upper 6 bits of a match position: lengths and left-aligned codes.
constexpr std::array<uint8_t, 64> kPosLength = {
    3, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8};
constexpr std::array<uint8_t, 64> kPosCode = {
    0x00, 0x20, 0x30, 0x40, 0x50, 0x58, 0x60, 0x68, 0x70, 0x78, 0x80, 0x88, 0x90, 0x94, 0x98, 0x9C,
    0xA0, 0xA4, 0xA8, 0xAC, 0xB0, 0xB4, 0xB8, 0xBC, 0xC0, 0xC2, 0xC4, 0xC6, 0xC8, 0xCA, 0xCC, 0xCE,
    0xD0, 0xD2, 0xD4, 0xD6, 0xD8, 0xDA, 0xDC, 0xDE, 0xE0, 0xE2, 0xE4, 0xE6, 0xE8, 0xEA, 0xEC, 0xEE,
    0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};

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

// Whether the match search gets a thread of its own: only where the input is
// large enough to repay starting one, and there is a second processor to run it.
int SearchersFor(int wanted, uint32_t inputSize) {
    if (wanted > 0) return wanted;
    constexpr uint32_t kTwoSearchersFrom = 1u << 20;
    return inputSize >= kTwoSearchersFrom && std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}

}  // namespace

// The work area of one run: ring, search trees, Huffman tree, buffers.
struct CodecStream::State {
    explicit State(CodecStream& owner) : stream(owner) {}
    CodecStream& stream;

    // ---- the decoder's ring ----
    std::array<uint8_t, N> text{};

    // ---- adaptive Huffman tree ----
    std::array<unsigned, T + 1> freq{};
    std::array<int, T + N_CHAR> prnt{};
    std::array<int, T> son{};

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
    uint64_t putBuf = 0;  // pending output bits, right-aligned
    int putLen = 0;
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
        putBuf = 0;
        putLen = 0;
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

    // ---- bit output, most significant bit first ----
    void PutBits(int count, uint64_t value) {
        putBuf = (putBuf << count) | value;
        putLen += count;
        while (putLen >= 8) {
            putLen -= 8;
            WriteByte(static_cast<uint8_t>(putBuf >> putLen));
        }
        putBuf &= (uint64_t{1} << putLen) - 1;
    }
    void EndBits() {
        if (putLen > 0) WriteByte(static_cast<uint8_t>(putBuf << (8 - putLen)));
        putLen = 0;
        putBuf = 0;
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

    // ---- Huffman tree ----
    void StartHuff() {
        for (int i = 0; i < N_CHAR; ++i) {
            freq[i] = 1;
            son[i] = i + T;
            prnt[i + T] = i;
        }
        for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
            freq[j] = freq[i] + freq[i + 1];
            son[j] = i;
            prnt[i] = prnt[i + 1] = j;
        }
        freq[T] = 0xFFFF;
        prnt[R] = 0;
    }

    // Rebuilds the tree with halved frequencies.
    void Reconstruct() {
        int j = 0;
        for (int i = 0; i < T; ++i) {
            if (son[i] >= T) {
                freq[j] = (freq[i] + 1) / 2;
                son[j] = son[i];
                ++j;
            }
        }
        for (int i = 0, k, jj = N_CHAR; jj < T; i += 2, ++jj) {
            const unsigned f = freq[jj] = freq[i] + freq[i + 1];
            for (k = jj - 1; f < freq[k]; --k) {
            }
            ++k;
            const size_t moved = static_cast<size_t>(jj - k);
            std::memmove(freq.data() + k + 1, freq.data() + k, moved * sizeof freq[0]);
            freq[k] = f;
            std::memmove(son.data() + k + 1, son.data() + k, moved * sizeof son[0]);  // k + 1 may be the end
            son[k] = i;
        }
        for (int i = 0; i < T; ++i) {
            const int k = son[i];
            if (k >= T) {
                prnt[k] = i;
            } else {
                prnt[k] = prnt[k + 1] = i;
            }
        }
    }

    // Counts one more occurrence of symbol c and restores the sibling order.
    void Update(int c) {
        if (freq[R] == MAX_FREQ) Reconstruct();
        c = prnt[c + T];
        do {
            const unsigned k = ++freq[c];
            int l = c + 1;
            if (k > freq[l]) {
                while (k > freq[++l]) {
                }
                --l;
                freq[c] = freq[l];
                freq[l] = k;

                const int i = son[c];
                prnt[i] = l;
                if (i < T) prnt[i + 1] = l;

                const int jj = son[l];
                son[l] = i;

                prnt[jj] = c;
                if (jj < T) prnt[jj + 1] = c;
                son[c] = jj;

                c = l;
            }
        } while ((c = prnt[c]) != 0);
    }

    void EncodeChar(int c) {
        // The path from the leaf up; the bit nearest the root is sent first. The
        // frequency limit keeps the tree far shallower than 64 levels.
        uint64_t code = 0;
        int depth = 0;
        int k = prnt[c + T];
        do {
            code |= static_cast<uint64_t>(k & 1) << depth;
            ++depth;
        } while ((k = prnt[k]) != R);
        PutBits(depth, code);
        Update(c);
    }

    void EncodePosition(int c) {
        const int upper = c >> 6;
        PutBits(kPosLength[upper], static_cast<uint64_t>(kPosCode[upper]) >> (8 - kPosLength[upper]));
        PutBits(6, static_cast<uint64_t>(c & 0x3F));
    }

    int DecodeChar() {
        int c = son[R];
        while (c < T) c = son[c + static_cast<int>(GetBit())];
        c -= T;
        Update(c);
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
    // Fills dst from the input; fewer than dst.size() bytes only at the end of
    // the input or after an error.
    size_t ReadPiece(std::vector<uint8_t>& dst) {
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

    // Codes the tokens that start before limit: at each, the match found there
    // (no longer than the input left) or the literal.
    void CodeUpTo(const lzss::MatchFinder& finder, uint64_t& at, uint64_t limit, uint64_t end) {
        while (at < limit && !failed) {
            const lzss::Found found = finder.At(at);
            int length = found.Length();
            length = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(length), end - at));
            if (length <= THRESHOLD) {
                length = 1;
                EncodeChar(found.Literal());
            } else {
                EncodeChar(255 - THRESHOLD + length);
                EncodePosition(found.Position());
            }
            at += static_cast<uint64_t>(length);
        }
    }

    // The input goes to the match search a piece at a time; while the search
    // works on one piece, what it found in the pieces before is coded and the
    // next piece is read.
    void Encode(uint32_t inputSize, int searchers) {
        WriteLength(inputSize);
        if (inputSize == 0) return;
        StartHuff();
        lzss::MatchFinder finder(SearchersFor(searchers, inputSize));
        std::vector<uint8_t> pieces[2] = {std::vector<uint8_t>(lzss::MatchFinder::kPieceSize),
                                          std::vector<uint8_t>(lzss::MatchFinder::kPieceSize)};
        size_t count = ReadPiece(pieces[0]);
        bool last = inEnd || failed;
        uint64_t at = 0;               // where the next token starts
        uint64_t end = UINT64_MAX;     // the input's length, once known
        uint64_t total = count;
        for (size_t round = 0;; ++round) {
            if (last) end = total;
            finder.Start(pieces[round & 1].data(), count, last);
            finder.SearchOwnShare();
            CodeUpTo(finder, at, finder.Ready(), end);
            size_t nextCount = 0;
            if (!last && !failed) nextCount = ReadPiece(pieces[(round + 1) & 1]);
            finder.Wait();
            if (failed) return;
            if (last) {
                CodeUpTo(finder, at, finder.Ready(), end);
                break;
            }
            count = nextCount;
            total += count;
            last = inEnd || failed;
        }
        EndBits();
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
        StartHuff();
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
    st.Encode(inputSize, searchThreads_);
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
