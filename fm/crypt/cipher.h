// The byte cipher of encrypted files: every byte is XORed with the current
// entries of two fixed rings and of the key ring, and all three advance by one.
// Each call starts the rings afresh, so both directions must use the same block
// boundaries. Applying it twice gives the original bytes back.
//
// This only keeps data from casual reading: the rings are short and the
// operation is linear, so it gives no protection against a determined attacker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace wyn {

// A ring of key bytes: entry i holds a value and the 1-based index of the next entry.
struct CipherKey {
    static constexpr size_t kMaxLength = 20;
    struct Entry {
        uint8_t value = 0;
        uint8_t next = 1;
    };
    std::array<Entry, kMaxLength> ring{};
    uint8_t length = 1;

    CipherKey() = default;
    CipherKey(const CipherKey&) = delete;
    CipherKey& operator=(const CipherKey&) = delete;
    ~CipherKey() { Clear(); }
    // Overwrites the key bytes with zeros (the empty key).
    void Clear();
};

// Builds the ring of a key: at most 20 bytes are used; an empty key gives one
// entry holding 0. lowerCase turns A-Z into a-z as the bytes go in (the data
// key is the lower-cased password), so no lower-cased copy is ever made.
void SetupKey(std::string_view key, CipherKey& out, bool lowerCase = false);

// Enciphers or deciphers the buffer in place, starting every ring at its first entry.
void ApplyCipher(const CipherKey& key, std::span<uint8_t> buffer);

// The cipher's byte stream for one key, worked out once so that each block
// costs only an XOR. Gives exactly what ApplyCipher gives for blocks of up to
// kSpan bytes (longer blocks fall back to it). Wiped when destroyed.
class CipherStream {
public:
    static constexpr size_t kSpan = 10240;
    explicit CipherStream(const CipherKey& key);
    ~CipherStream();
    CipherStream(const CipherStream&) = delete;
    CipherStream& operator=(const CipherStream&) = delete;

    void Apply(std::span<uint8_t> buffer) const;

    // The CRC-32 register runs linearly over its bytes: over enciphered bytes it
    // ends as the register over the plain bytes XOR the register, started at 0,
    // over the cipher's byte stream alone. This steps that last register over
    // one more block of `bytes` enciphered on its own, without a pass over it,
    // so the stored data can be checked against the plain data's CRC.
    uint32_t StreamCrc(uint32_t reg, size_t bytes) const;

private:
    const CipherKey& key_;
    std::array<uint8_t, kSpan> stream_{};
    uint32_t wholeSpanCrc_ = 0;  // the register from 0 over the whole stream_
};

}  // namespace wyn
