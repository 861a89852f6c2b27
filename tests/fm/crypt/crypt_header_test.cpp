/*
 * Checks the header image at the start of each encrypted file. EncodeCryptHeader fills a
 * CryptHeaderImage from a CryptHeader, DecodeCryptHeader reads one back, and Recognised() tells
 * whether the bytes form such a header. Sample() gives every field its own distinct value, so a
 * field that is swapped or lost in the round trip shows up.
 */
#include "fm/crypt/crypt_header.h"

#include <gtest/gtest.h>

#include <string>

#include "common/crc32.h"

namespace wyn {
namespace WYN_FILE_LOCAL {

CryptHeader Sample() {
    CryptHeader h;
    h.method = kMethodCompress;
    h.passwordCheck = PasswordCheck("Secret");
    h.attr = 0x21;
    h.stamp = DosStamp{0x5A8C, 0x7BE3};
    h.storedCrc = 0x01234567;
    h.plainCrc = 0x89ABCDEF;
    h.plainSize = 123456;
    h.storedSize = 65432;
    return h;
}

TEST(CryptHeader, BannerIsReadableAndPaddedWithZeros) {
    CryptHeaderImage img;
    EncodeCryptHeader(Sample(), img);
    const std::string banner(img.begin(), img.begin() + 44);
    EXPECT_EQ(banner, "The Kestral Shell v0.05\n\rEncrypted File\n\r\n\r\x1A");
    for (size_t i = 44; i < kCryptBannerSize; ++i) EXPECT_EQ(img[i], 0) << i;
}

TEST(CryptHeader, FieldsRoundTripAndAreStoredEnciphered) {
    const CryptHeader h = Sample();
    CryptHeaderImage img;
    EncodeCryptHeader(h, img);
    // The plain values never show in the file.
    EXPECT_FALSE(img[127] == 0x40 && img[128] == 0xE2 && img[129] == 0x01);
    const CryptHeader back = DecodeCryptHeader(img);
    EXPECT_TRUE(back.Recognised());
    EXPECT_EQ(back.method, h.method);
    EXPECT_TRUE(back.Compressed());
    EXPECT_EQ(back.passwordCheck, h.passwordCheck);
    EXPECT_EQ(back.attr, h.attr);
    EXPECT_EQ(back.stamp, h.stamp);
    EXPECT_EQ(back.storedCrc, h.storedCrc);
    EXPECT_EQ(back.plainCrc, h.plainCrc);
    EXPECT_EQ(back.plainSize, h.plainSize);
    EXPECT_EQ(back.storedSize, h.storedSize);
    EXPECT_EQ(back.DataBytes(), h.storedSize + 4u);
}

TEST(CryptHeader, ImageIsPinned) {
    // Existing files depend on the check words, the header key and the layout.
    CryptHeaderImage img;
    EncodeCryptHeader(Sample(), img);
    EXPECT_EQ(Crc32Update(img, 0xFFFFFFFFu), 0x61AA6A95u);
}

TEST(CryptHeader, ForeignBytesAreNotRecognised) {
    CryptHeaderImage img;
    EncodeCryptHeader(Sample(), img);
    img[101] ^= 0x01;
    EXPECT_FALSE(DecodeCryptHeader(img).Recognised());
    CryptHeaderImage zeros{};
    EXPECT_FALSE(DecodeCryptHeader(zeros).Recognised());
}

TEST(PasswordCheck, IsTheUninvertedCrcOfThePasswordAsTyped) {
    // 0xCBF43926 is the standard CRC-32 check value of "123456789", so PasswordCheck is that CRC
    // without its final complement. The second line shows that case is not folded.
    EXPECT_EQ(~PasswordCheck("123456789"), 0xCBF43926u);
    EXPECT_NE(PasswordCheck("Secret"), PasswordCheck("secret"));
}

}  // namespace
}  // namespace wyn
