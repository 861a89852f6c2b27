#include "fm/crypt/cipher.h"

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

CipherStream::CipherStream(const CipherKey& key) : key_(key) { ApplyCipher(key, stream_); }

CipherStream::~CipherStream() { SecureZero(stream_.data(), stream_.size()); }

void CipherStream::Apply(std::span<uint8_t> buffer) const {
    if (buffer.size() > kSpan) {
        ApplyCipher(key_, buffer);
        return;
    }
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] ^= stream_[i];
}

}  // namespace wyn
