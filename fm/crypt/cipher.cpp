#include "fm/crypt/cipher.h"

#include <vector>

#include "common/crc32.h"
#include "common/secure_zero.h"
#include "fm/crypt/crypt_constants.h"

namespace wyn {
namespace {

// The fixed rings are plain cycles, so their cursors simply wrap.
template <size_t N>
struct FixedCursor {
    const std::array<uint8_t, N>& ring;
    size_t at = 0;
    uint8_t Take() {
        const uint8_t v = ring[at];
        if (++at == N) at = 0;
        return v;
    }
};

// Running a CRC register over kSpan zero bytes is linear in the register: the
// result for any register is the XOR of those for its bytes, one table each.
struct ZeroSpanShift {
    std::array<std::array<uint32_t, 256>, 4> byte{};
    ZeroSpanShift() {
        const std::vector<uint8_t> zeros(CipherStream::kSpan, 0);
        std::array<uint32_t, 32> bit{};
        for (int i = 0; i < 32; ++i) bit[static_cast<size_t>(i)] = Crc32Update(zeros, 1u << i);
        for (size_t b = 0; b < 4; ++b)
            for (uint32_t v = 0; v < 256; ++v) {
                uint32_t r = 0;
                for (int i = 0; i < 8; ++i)
                    if (v & (1u << i)) r ^= bit[b * 8 + static_cast<size_t>(i)];
                byte[b][v] = r;
            }
    }
    uint32_t operator()(uint32_t reg) const {
        return byte[0][reg & 0xFF] ^ byte[1][(reg >> 8) & 0xFF] ^ byte[2][(reg >> 16) & 0xFF] ^ byte[3][reg >> 24];
    }
};

const ZeroSpanShift& ShiftOverZeroSpan() {
    static const ZeroSpanShift shift;
    return shift;
}

uint8_t LowerAscii(uint8_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + ('a' - 'A')) : c; }

}  // namespace

void CipherKey::Clear() {
    SecureZero(ring.data(), sizeof ring);
    for (auto& e : ring) e.next = 1;
    length = 1;
}

void SetupKey(std::string_view key, CipherKey& out, bool lowerCase) {
    out.Clear();
    const size_t n = key.size() < CipherKey::kMaxLength ? key.size() : CipherKey::kMaxLength;
    if (n == 0) return;  // one entry holding 0 that points to itself
    for (size_t i = 0; i < n; ++i) {
        const auto b = static_cast<uint8_t>(key[i]);
        out.ring[i].value = lowerCase ? LowerAscii(b) : b;
        out.ring[i].next = static_cast<uint8_t>(i + 2);
    }
    out.ring[n - 1].next = 1;
    out.length = static_cast<uint8_t>(n);
}

void ApplyCipher(const CipherKey& key, std::span<uint8_t> buffer) {
    FixedCursor<crypt::kRingP.size()> p{crypt::kRingP};
    FixedCursor<crypt::kRingQ.size()> q{crypt::kRingQ};
    size_t k = 1;
    for (uint8_t& b : buffer) {
        const CipherKey::Entry& e = key.ring[k - 1];
        b = static_cast<uint8_t>(b ^ p.Take() ^ q.Take() ^ e.value);
        // A damaged link (never made by SetupKey) falls back to the first entry.
        k = (e.next >= 1 && e.next <= CipherKey::kMaxLength) ? e.next : 1;
    }
}

CipherStream::CipherStream(const CipherKey& key) : key_(key) {
    ApplyCipher(key, stream_);
    wholeSpanCrc_ = Crc32Update(stream_, 0);
}

CipherStream::~CipherStream() {
    SecureZero(stream_.data(), stream_.size());
    SecureZero(&wholeSpanCrc_, sizeof wholeSpanCrc_);
}

void CipherStream::Apply(std::span<uint8_t> buffer) const {
    if (buffer.size() > kSpan) {
        ApplyCipher(key_, buffer);
        return;
    }
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] ^= stream_[i];
}

uint32_t CipherStream::StreamCrc(uint32_t reg, size_t bytes) const {
    // A whole block, the common case, from the tables; a shorter one from its bytes.
    if (bytes == kSpan) return ShiftOverZeroSpan()(reg) ^ wholeSpanCrc_;
    if (bytes < kSpan) return Crc32Update(std::span<const uint8_t>(stream_.data(), bytes), reg);
    std::vector<uint8_t> stream(bytes, 0);
    ApplyCipher(key_, stream);
    const uint32_t r = Crc32Update(stream, reg);
    SecureZero(stream.data(), stream.size());
    return r;
}

}  // namespace wyn
