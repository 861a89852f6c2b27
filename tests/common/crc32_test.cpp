#include "common/crc32.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace wyn {
namespace WYN_FILE_LOCAL {

std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Bit-by-bit reference, independent of the table.
uint32_t SlowCrc(std::span<const uint8_t> data, uint32_t reg) {
    for (uint8_t b : data) {
        reg ^= b;
        for (int k = 0; k < 8; ++k) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
    }
    return reg;
}

TEST(Crc32, StandardCheckValueWithStartAndFinalComplement) {
    EXPECT_EQ(~Crc32Update(Bytes("123456789"), 0xFFFFFFFFu), 0xCBF43926u);
}

TEST(Crc32, ByteStepAndSpanAgreeWithBitwiseReference) {
    std::vector<uint8_t> data(1000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + 11);
    uint32_t reg = 0;
    for (uint8_t b : data) reg = Crc32Update(b, reg);
    EXPECT_EQ(reg, SlowCrc(data, 0));
    EXPECT_EQ(Crc32Update(data, 0), reg);
    EXPECT_EQ(Crc32Update(data, 0xFFFFFFFFu), SlowCrc(data, 0xFFFFFFFFu));
}

// The span step takes wide paths for long, aligned runs and narrow ones for the
// ends: every length and start offset around their edges gives the reference.
TEST(Crc32, SpansOfEveryLengthAndAlignmentAgreeWithBitwiseReference) {
    std::vector<uint8_t> data(70000);
    uint32_t x = 12345;
    for (uint8_t& b : data) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t length : {0, 1, 7, 15, 16, 31, 63, 64, 65, 127, 128, 255, 256, 257, 1023, 4097, 65536 + 13}) {
            const auto piece = std::span<const uint8_t>(data).subspan(offset, length);
            for (uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u})
                ASSERT_EQ(Crc32Update(piece, start), SlowCrc(piece, start)) << offset << " " << length;
        }
    }
    // No bytes and no buffer behind them, as an empty vector gives.
    for (uint32_t start : {0u, 0xFFFFFFFFu, 0x12345678u}) EXPECT_EQ(Crc32Update(std::vector<uint8_t>(), start), start);
}

TEST(Crc32, ZeroStartOverZeroBytesStaysZero) {
    std::vector<uint8_t> zeros(11828, 0);
    EXPECT_EQ(Crc32Update(zeros, 0), 0u);
    zeros[5000] = 1;
    EXPECT_NE(Crc32Update(zeros, 0), 0u);
}

}  // namespace
}  // namespace wyn
