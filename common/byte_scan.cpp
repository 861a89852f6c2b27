/*
 * Scans byte buffers for either of two bytes, counts one byte or CR-LF pairs, and finds a text,
 * using SSE2 or AVX2 loops where the build and CPU allow and a byte loop for the rest. Vector
 * counters are byte-wide lanes, folded into the total at most every 255 blocks so they cannot
 * wrap. NeedleFinder picks the needle's rarest byte as an anchor, jumps between that byte's
 * occurrences with FindEither and compares the whole needle only there.
 */
#include "common/byte_scan.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define WYN_HAVE_AVX2_PATH 1
#endif

namespace wyn {

size_t FindEither(const uint8_t* p, size_t n, uint8_t a, uint8_t b) {
    // A single byte needs only memchr.
    if (a == b) {
        const void* hit = std::memchr(p, a, n);
        return hit ? static_cast<size_t>(static_cast<const uint8_t*>(hit) - p) : n;
    }
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        // Bit j of the mask is set when byte i + j matched; the lowest set bit is the first hit,
        // so mask 0b1000 returns i + 3.
        if (mask) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == a || p[i] == b) return i;
    return n;
}

#if defined(WYN_HAVE_AVX2_PATH)
namespace {
// Counting line ends is most of the work of opening a file; where the CPU has
// 32-byte registers they halve it.
__attribute__((target("avx2"))) size_t CountByteAvx2(const uint8_t* p, size_t n, uint8_t b) {
    size_t count = 0, i = 0;
    const __m256i vb = _mm256_set1_epi8(static_cast<char>(b));
    const __m256i zero = _mm256_setzero_si256();
    while (i + 32 <= n) {
        __m256i acc = zero;
        // Each lane gains at most one per block, so 255 blocks is the limit; otherwise stop is the
        // end of the last full block: n - i = 100 gives stop = i + 96, leaving 4 bytes for the
        // byte loop.
        const size_t stop = i + 32 * 255 < n ? i + 32 * 255 : n - ((n - i) % 32);
        for (; i < stop; i += 32) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
            // A match compares to 0xFF, which is -1, so subtracting it adds one to that lane.
            acc = _mm256_sub_epi8(acc, _mm256_cmpeq_epi8(v, vb));
        }
        // Summing absolute differences from zero adds each group of eight lane counters into one
        // 64-bit value.
        const __m256i sums = _mm256_sad_epu8(acc, zero);
        count += static_cast<size_t>(_mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                                     _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3));
    }
    for (; i < n; ++i) count += p[i] == b;
    return count;
}

// Tested once during static initialization; each CountByte call branches on the stored result.
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
}  // namespace
#endif

size_t CountByte(const uint8_t* p, size_t n, uint8_t b) {
#if defined(WYN_HAVE_AVX2_PATH)
    if (kHasAvx2) return CountByteAvx2(p, n, b);
#endif
    size_t count = 0, i = 0;
#if defined(__SSE2__)
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
        // Byte-wide counters may take 255 steps before they are folded.
        __m128i acc = zero;
        const size_t stop = i + 16 * 255 < n ? i + 16 * 255 : n - ((n - i) % 16);
        for (; i < stop; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            acc = _mm_sub_epi8(acc, _mm_cmpeq_epi8(v, vb));
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        // The low and high 64-bit sums; each is at most 8 × 255, so the 32-bit read is enough.
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i < n; ++i) count += p[i] == b;
    return count;
}

size_t CountCrLfPairs(const uint8_t* p, size_t n) {
    if (n < 2) return 0;
    // i is the position of the LF; starting at 1 guarantees p[i - 1] exists.
    size_t count = 0, i = 1;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= n) {
        __m128i acc = zero;
        const size_t stop = i + 16 * 255 < n ? i + 16 * 255 : n - ((n - i) % 16);
        for (; i < stop; i += 16) {
            const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            // Loading one byte earlier pairs lane j's byte with the byte before it, so pairs that
            // straddle two blocks are counted as well.
            const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i - 1));
            acc = _mm_sub_epi8(acc, _mm_and_si128(_mm_cmpeq_epi8(cur, lf), _mm_cmpeq_epi8(prev, cr)));
        }
        const __m128i sums = _mm_sad_epu8(acc, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    // Bitwise & of the two comparisons counts without a branch.
    for (; i < n; ++i) count += (p[i - 1] == '\r') & (p[i] == '\n');
    return count;
}

namespace {
// How common a byte is in ordinary text: lower is rarer. The anchor of a
// search is its rarest byte, so the first pass stops as seldom as possible.
int Commonness(uint8_t c, bool ignoreCase) {
    static constexpr std::string_view kCommon = "zqjxkvbywgpfmucdlhrsniaote ";  // rising frequency
    uint8_t lower = (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
    size_t pos = kCommon.find(static_cast<char>(lower));
    // Digits rank 5 and every byte not in the list ranks 0, so punctuation or a non-ASCII byte in
    // the needle becomes the anchor before any letter.
    if (pos == std::string_view::npos) return (c >= '0' && c <= '9') ? 5 : 0;
    // 'z' ranks 10 and the blank, at position 26, ranks 88.
    int rank = 10 + static_cast<int>(pos) * 3;
    // Upper-case letters are rarer than lower-case ones when case counts.
    if (!ignoreCase && c >= 'A' && c <= 'Z') rank /= 3;
    return rank;
}
}  // namespace

NeedleFinder::NeedleFinder(std::string_view needle, bool ignoreCase) : needle_(needle), ignoreCase_(ignoreCase) {
    int best = 1 << 30;
    for (size_t i = 0; i < needle_.size(); ++i) {
        const int c = Commonness(static_cast<uint8_t>(needle_[i]), ignoreCase_);
        // With <=, the last of equally rare bytes wins: "aa" anchors at 1.
        if (c <= best) {
            best = c;
            anchor_ = i;
        }
    }
    if (!needle_.empty()) {
        const uint8_t a = static_cast<uint8_t>(needle_[anchor_]);
        anchorA_ = anchorB_ = a;
        if (ignoreCase_) {
            // Ignoring case, both cases of a letter are searched; a non-letter gives the same byte
            // twice, which FindEither hands to memchr.
            anchorA_ = AsciiUpper(a);
            anchorB_ = (anchorA_ >= 'A' && anchorA_ <= 'Z') ? static_cast<uint8_t>(anchorA_ + 32) : anchorA_;
        }
    }
}

bool NeedleFinder::MatchesAt(const uint8_t* p) const {
    if (!ignoreCase_) return std::memcmp(p, needle_.data(), needle_.size()) == 0;
    for (size_t i = 0; i < needle_.size(); ++i)
        if (AsciiUpper(p[i]) != AsciiUpper(static_cast<uint8_t>(needle_[i]))) return false;
    return true;
}

size_t NeedleFinder::Find(const uint8_t* p, size_t n) const {
    const size_t m = needle_.size();
    if (m == 0 || n < m) return n;
    // Anchor hits are only worth checking where the whole needle fits around them.
    size_t from = anchor_;
    // For n = 10, m = 3, anchor_ = 1, last is 8, so a match can start at most at 7 = n - m and
    // never reads past p + n.
    const size_t last = n - (m - anchor_);  // the last index the anchor may take
    while (from <= last) {
        const size_t hit = from + FindEither(p + from, last + 1 - from, anchorA_, anchorB_);
        if (hit > last) break;
        if (MatchesAt(p + hit - anchor_)) return hit - anchor_;
        // Moving past the failed hit by one keeps overlapping occurrences findable.
        from = hit + 1;
    }
    return n;
}

}  // namespace wyn
