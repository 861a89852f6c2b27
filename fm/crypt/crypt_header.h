// The 135-byte header of an encrypted file: a readable banner (bytes 0..99)
// and the enciphered fields (bytes 100..134, under the fixed header key).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/dos.h"

namespace wyn {

constexpr size_t kCryptHeaderSize = 135;
constexpr size_t kCryptBannerSize = 100;
// The codec's length prefix that stands before the compressed data.
constexpr size_t kCodecPrefixSize = 4;

// Method byte: bit 7 says the data was compressed before enciphering.
constexpr uint8_t kMethodQuick = 0x01;
constexpr uint8_t kMethodCompress = 0x81;
constexpr uint8_t kMethodCompressedBit = 0x80;

// Field offsets.
namespace crypt_off {
constexpr size_t kCheckA = 100, kCheckB = 102, kMethod = 104, kPasswordCheck = 105, kAttr = 109, kStamp = 111,
                 kFive1 = 115, kFive2 = 117, kStoredCrc = 119, kPlainCrc = 123, kPlainSize = 127,
                 kStoredSize = 131;
}  // namespace crypt_off

// The deciphered fields.
struct CryptHeader {
    uint16_t checkA = 0;
    uint16_t checkB = 0;
    uint8_t method = kMethodQuick;
    uint32_t passwordCheck = 0;
    uint16_t attr = 0;
    DosStamp stamp;
    uint32_t storedCrc = 0xFFFFFFFFu;  // CRC-32 register over the stored (enciphered) bytes
    uint32_t plainCrc = 0xFFFFFFFFu;   // CRC-32 register over the plain bytes
    uint32_t plainSize = 0;
    uint32_t storedSize = 0;  // compressed: without the codec's length prefix

    bool Compressed() const { return (method & kMethodCompressedBit) != 0; }
    // Whether the check words carry the program's values.
    bool Recognised() const;
    // Bytes the stored data takes after the header, length prefix included.
    uint64_t DataBytes() const { return storedSize + (Compressed() ? kCodecPrefixSize : 0); }
};

using CryptHeaderImage = std::array<uint8_t, kCryptHeaderSize>;

// The header as written to disk: banner, zero padding, enciphered fields.
// The check words are set to the program's values whatever h holds.
void EncodeCryptHeader(const CryptHeader& h, CryptHeaderImage& out);
// The fields of a header read from disk (deciphered); says nothing about whether it is ours.
CryptHeader DecodeCryptHeader(std::span<const uint8_t, kCryptHeaderSize> image);

// The password check stored in the header: the CRC-32 register of the password
// exactly as typed, started at FFFFFFFFh and not inverted.
uint32_t PasswordCheck(std::string_view password);

}  // namespace wyn
