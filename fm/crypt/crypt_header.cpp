/*
 * Turns the header fields into the 135-byte on-disk image and back. Encoding zeroes the image,
 * copies in the banner, writes each field at its offset, then enciphers bytes 100..134. Decoding
 * copies the image, deciphers the same range and reads the fields. Both directions run the whole
 * 35-byte range through one CipherFields call, which starts the rings afresh, so its block
 * boundaries always match.
 */
#include "fm/crypt/crypt_header.h"

#include <algorithm>

#include "common/byte_fields.h"
#include "common/crc32.h"
#include "fm/crypt/cipher.h"
#include "fm/crypt/crypt_constants.h"

namespace wyn {
namespace {

// 135 - 100 = 35 bytes, offsets 100..134.
constexpr size_t kFieldsSize = kCryptHeaderSize - kCryptBannerSize;
// The two words at 115 and 117 are always written as 5 and never read.
constexpr uint16_t kUnusedFive = 5;

void CipherFields(std::span<uint8_t> image) {
    // A new key for each call, wiped when it goes out of scope.
    CipherKey key;
    SetupKey(std::string_view(reinterpret_cast<const char*>(crypt::kHeaderKey.data()), crypt::kHeaderKey.size()),
             key);
    ApplyCipher(key, image.subspan(kCryptBannerSize, kFieldsSize));
}

}  // namespace

bool CryptHeader::Recognised() const { return checkA == crypt::kCheckWordA && checkB == crypt::kCheckWordB; }

void EncodeCryptHeader(const CryptHeader& h, CryptHeaderImage& out) {
    // Zeroing first leaves the bytes between the banner's end and offset 100 as zero padding.
    out.fill(0);
    std::copy(crypt::kBanner.begin(), crypt::kBanner.end(), out.begin());
    using namespace crypt_off;
    Put16(out, kCheckA, crypt::kCheckWordA);
    Put16(out, kCheckB, crypt::kCheckWordB);
    Put8(out, kMethod, h.method);
    Put32(out, kPasswordCheck, h.passwordCheck);
    Put16(out, kAttr, h.attr);
    Put16(out, kStamp, h.stamp.time);
    Put16(out, kStamp + 2, h.stamp.date);
    Put16(out, kFive1, kUnusedFive);
    Put16(out, kFive2, kUnusedFive);
    Put32(out, kStoredCrc, h.storedCrc);
    Put32(out, kPlainCrc, h.plainCrc);
    Put32(out, kPlainSize, h.plainSize);
    Put32(out, kStoredSize, h.storedSize);
    // Must come after every Put, since it enciphers the fields in place.
    CipherFields(out);
}

CryptHeader DecodeCryptHeader(std::span<const uint8_t, kCryptHeaderSize> image) {
    CryptHeaderImage plain;
    // The input is const and CipherFields works in place, so deciphering happens on a copy.
    std::copy(image.begin(), image.end(), plain.begin());
    CipherFields(plain);
    using namespace crypt_off;
    CryptHeader h;
    h.checkA = Get16(plain, kCheckA);
    h.checkB = Get16(plain, kCheckB);
    h.method = Get8(plain, kMethod);
    h.passwordCheck = Get32(plain, kPasswordCheck);
    h.attr = Get16(plain, kAttr);
    h.stamp.time = Get16(plain, kStamp);
    h.stamp.date = Get16(plain, kStamp + 2);
    h.storedCrc = Get32(plain, kStoredCrc);
    h.plainCrc = Get32(plain, kPlainCrc);
    h.plainSize = Get32(plain, kPlainSize);
    h.storedSize = Get32(plain, kStoredSize);
    return h;
}

uint32_t PasswordCheck(std::string_view password) {
    return Crc32Update(std::span(reinterpret_cast<const uint8_t*>(password.data()), password.size()), 0xFFFFFFFFu);
}

}  // namespace wyn
