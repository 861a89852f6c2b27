#include "common/crc32.h"

#include <libdeflate.h>

#include <array>

namespace wyn {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32Update(uint8_t byte, uint32_t reg) { return (reg >> 8) ^ kTable[(reg ^ byte) & 0xFF]; }

uint32_t Crc32Update(std::span<const uint8_t> data, uint32_t reg) {
    // libdeflate picks the fastest way the processor offers (carry-less multiply
    // folding where there is one), several times faster than any table. It keeps
    // the usual complemented convention, so the register goes in and comes out
    // complemented to give the plain register step. Given no buffer at all (an
    // empty vector's) it answers its own start value, not the register.
    if (data.empty()) return reg;
    return ~libdeflate_crc32(~reg, data.data(), data.size());
}

}  // namespace wyn
