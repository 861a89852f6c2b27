#include "fm/crypt/lzhuf.h"

#include <array>
#include <bit>
#include <cstring>

namespace wyn {
namespace {

// The published constants of the method; streams depend on every one of them.
constexpr int N = 4096;        // ring buffer
constexpr int F = 60;          // look-ahead: the longest match
constexpr int THRESHOLD = 2;   // matches no longer than this are coded as literals
constexpr int NIL = N;         // no tree node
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

// The match search reads bytes eight at a time as little-endian words.
static_assert(std::endian::native == std::endian::little);

}  // namespace

// The work area of one run: ring, search trees, Huffman tree, buffers.
struct CodecStream::State {
    explicit State(CodecStream& owner) : stream(owner) {}
    CodecStream& stream;

    // ---- LZSS ring and search trees (encoding) ----
    // F - 1 extra bytes mirror the start of the ring so comparisons need no wrap;
    // 8 more let the search read whole words past the last byte it compares.
    std::array<uint8_t, N + F - 1 + 8> text{};
    // Nodes 0..N-1 are ring positions, N is NIL, N+1..N+256 the roots (one per first byte).
    alignas(8) std::array<std::array<int, 2>, N + 257> child{};
    std::array<int, N + 1> dad{};
    int matchPosition = 0;
    int matchLength = 0;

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

    // ---- LZSS search trees ----
    // A node's two children side by side (0 left, 1 right), so the step down
    // is one load whichever way the comparison goes.
    int& Left(int p) { return child[p][0]; }
    int& Right(int p) { return child[p][1]; }

    void InitTree() {
        for (int i = N + 1; i <= N + 256; ++i) Right(i) = NIL;
        for (int i = 0; i < N; ++i) dad[i] = NIL;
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

    // Inserts the string at r and finds the longest match among the nodes the
    // insertion passes (the published search): the longest common length, and
    // among equally long ones the nearest. Each node visited scores
    // length * N + (N - 1 - distance), so the best is simply the largest score;
    // this keeps the walk free of hard-to-predict branches other than the step
    // down, whose direction comes from the first differing byte of the two
    // 8-byte words compared as big-endian numbers.
    void InsertNode(int r) {
        const uint8_t* key = &text[r];
        uint64_t keyWord;
        std::memcpy(&keyWord, key + 1, 8);
        const uint64_t keyOrder = __builtin_bswap64(keyWord);
        int p = N + 1 + key[0];
        int right = 1;
        child[r][0] = child[r][1] = NIL;
        uint32_t best = 0;
        int q = Right(p);
        while (q != NIL) {
            p = q;
            // The node's key word and both its children load together; the
            // comparison then only picks a child, so the next step waits for
            // one load, not two in a row.
            uint64_t word, children;
            std::memcpy(&word, &text[static_cast<size_t>(p) + 1], 8);
            std::memcpy(&children, child[p].data(), 8);
            int i;
            if (const uint64_t diff = keyWord ^ word; diff != 0) [[likely]] {
                i = 1 + std::countr_zero(diff) / 8;
                right = keyOrder > __builtin_bswap64(word);
            } else {
                i = LongCommonLength(key, &text[p], right);
            }
            const uint32_t distance = static_cast<uint32_t>(((r - p) & (N - 1)) - 1);
            const uint32_t score = (static_cast<uint32_t>(i) << 12) | (N - 1 - distance);
            best = score > best ? score : best;
            if (i >= F) [[unlikely]] {
                // A full-length match: the new node takes the old one's place.
                dad[r] = dad[p];
                child[r][0] = Left(p);
                child[r][1] = Right(p);
                dad[Left(p)] = r;
                dad[Right(p)] = r;
                ReplaceInParent(p, r);
                p = NIL;
                break;
            }
            // child[p][right], read from the word loaded above (little-endian: left is the low half).
            q = static_cast<int>(static_cast<uint32_t>(children >> (32 * right)));
        }
        if (p != NIL) {
            child[p][right] = r;
            dad[r] = p;
        }
        const int length = static_cast<int>(best >> 12);
        if (length > THRESHOLD) {
            matchLength = length;
            matchPosition = static_cast<int>(N - 1 - (best & (N - 1)));
        } else {
            matchLength = 0;
        }
    }

    // Node q takes p's place under p's parent; p leaves the tree.
    void ReplaceInParent(int p, int q) {
        if (Right(dad[p]) == p)
            Right(dad[p]) = q;
        else
            Left(dad[p]) = q;
        dad[p] = NIL;
    }

    void DeleteNode(int p) {
        if (dad[p] == NIL) return;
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
                Right(dad[q]) = Left(q);
                dad[Left(q)] = dad[q];
                Left(q) = Left(p);
                dad[Left(p)] = q;
            }
            Right(q) = Right(p);
            dad[Right(p)] = q;
        }
        dad[q] = dad[p];
        ReplaceInParent(p, q);
    }

    void WriteLength(uint32_t length) {
        for (int i = 0; i < 4; ++i) WriteByte(static_cast<uint8_t>(length >> (8 * i)));
    }

    // ---- the two directions ----
    void Encode(uint32_t inputSize) {
        WriteLength(inputSize);
        if (inputSize == 0) return;
        StartHuff();
        InitTree();
        int s = 0;
        int r = N - F;
        for (int i = s; i < r; ++i) text[i] = ' ';
        int len = 0;
        for (int c; len < F && (c = ReadByte()) >= 0; ++len) text[r + len] = static_cast<uint8_t>(c);
        for (int i = 1; i <= F; ++i) InsertNode(r - i);
        InsertNode(r);
        while (len > 0 && !failed) {
            if (matchLength > len) matchLength = len;
            if (matchLength <= THRESHOLD) {
                matchLength = 1;
                EncodeChar(text[r]);
            } else {
                EncodeChar(255 - THRESHOLD + matchLength);
                EncodePosition(matchPosition);
            }
            const int lastMatchLength = matchLength;
            int i = 0;
            for (int c; i < lastMatchLength && (c = ReadByte()) >= 0; ++i) {
                DeleteNode(s);
                text[s] = static_cast<uint8_t>(c);
                if (s < F - 1) text[s + N] = static_cast<uint8_t>(c);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                InsertNode(r);
            }
            while (i++ < lastMatchLength) {
                DeleteNode(s);
                s = (s + 1) & (N - 1);
                r = (r + 1) & (N - 1);
                if (--len) InsertNode(r);
            }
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
